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

// The value of an argument text: optional white space, at most one sign,
// decimal digits, in 32-bit two's-complement arithmetic that wraps. Anything
// malformed gives what the digits so far give (none: 0).
std::int32_t ParseArgument(const char* argumentText);

struct Command {
    unsigned char letter;   // byte 0 of the command text; 0 when it is empty
    std::int32_t argument;  // ParseArgument of the rest
};

Command SplitCommand(const char* commandText);
