// One line of flick-check's report, formed in a fixed buffer with its own
// formatting of numbers: the program carries no C runtime. Knows nothing of
// the platform.
#pragma once

#include <cstdint>

struct Line {
    static constexpr std::uint32_t kCapacity = 400;  // room kept for the line's end
    char text[kCapacity];
    std::uint32_t length;  // bytes in text; what does not fit is cut off
};

void StartLine(Line& line);
void Append(Line& line, const char* text);
void AppendDecimal(Line& line, std::int64_t value);
void AppendUnsigned(Line& line, std::uint64_t value);
// 0x and lowercase hex digits, no leading zeros: a handle, a code.
void AppendHex(Line& line, std::uint64_t value);
// Below a second "N ms"; from a second on "S.mmm s".
void AppendMs(Line& line, std::uint32_t ms);
// The line's end for a console or a file: CR LF.
void EndLine(Line& line);
