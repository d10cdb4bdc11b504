// The command text and the argument rule: bytes of the ANSI code page in,
// command letter and signed 32-bit argument out. Knows nothing of the platform.
#pragma once

#include <cstdint>

// Whether a byte opens a double-byte character in the ANSI code page. On
// Windows this is IsDBCSLeadByte; tests pass code page tables of their own.
using LeadByteTest = bool (*)(unsigned char byte);

// The text that follows the program's own name on a raw command line. Points
// into commandLine; never reads past its terminator.
const char* ReadCommandText(const char* commandLine, LeadByteTest isLeadByte);

// An argument as the rule reads it: optional white space, at most one sign,
// decimal digits, in 32-bit two's-complement arithmetic that wraps. Anything
// malformed gives what the digits so far give (none: 0).
struct Argument {
    std::int32_t value;
    bool wrapped;  // the number written lies outside the 32-bit range: 4294967295 gives -1
};

// ParseArgument's value and whether it wrapped (intake/read_argument.cpp,
// which only flick-check links).
Argument ReadArgument(const char* argumentText);
// ReadArgument's value alone: what flick uses.
std::int32_t ParseArgument(const char* argumentText);

struct Command {
    unsigned char letter;   // byte 0 of the command text; 0 when it is empty
    std::int32_t argument;  // ParseArgument of the rest
};

// What follows the letter, as SplitCommand reads it; the empty text itself
// when there is no letter (intake/read_argument.cpp).
const char* ArgumentTextOf(const char* commandText);
Command SplitCommand(const char* commandText);
