#include "intake/command_text.h"

namespace {

constexpr unsigned char kQuote = '"';
constexpr unsigned char kBlank = ' ';

unsigned char ByteAt(const char* p) {
    return static_cast<unsigned char>(*p);
}

bool IsArgumentSpace(unsigned char byte) {
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

}  // namespace

const char* ReadCommandText(const char* commandLine, LeadByteTest isLeadByte) {
    const char* p = commandLine;
    if (ByteAt(p) == kQuote) {
        ++p;
        while (ByteAt(p) != 0 && ByteAt(p) != kQuote) {
            // A trail byte may equal the quote; it belongs to its lead byte.
            // The terminator still ends the scan right after a lead byte.
            if (isLeadByte(ByteAt(p)) && ByteAt(p + 1) != 0) {
                ++p;
            }
            ++p;
        }
        if (ByteAt(p) == kQuote) {
            ++p;
        }
    } else {
        while (ByteAt(p) > kBlank) {
            ++p;
        }
    }
    while (ByteAt(p) != 0 && ByteAt(p) <= kBlank) {
        ++p;
    }
    return p;
}

std::int32_t ParseArgument(const char* argumentText) {
    const char* p = argumentText;
    while (IsArgumentSpace(ByteAt(p))) {
        ++p;
    }
    bool negative = false;
    if (ByteAt(p) == '-' || ByteAt(p) == '+') {
        negative = ByteAt(p) == '-';
        ++p;
    }
    // Unsigned arithmetic wraps by definition; the signed result is the same
    // 32-bit pattern.
    std::uint32_t value = 0;
    while (ByteAt(p) >= '0' && ByteAt(p) <= '9') {
        value = value * 10u + static_cast<std::uint32_t>(ByteAt(p) - '0');
        ++p;
    }
    if (negative) {
        value = 0u - value;
    }
    return static_cast<std::int32_t>(value);
}

Command SplitCommand(const char* commandText) {
    const unsigned char letter = ByteAt(commandText);
    const char* argumentText = letter == 0 ? commandText : commandText + 1;
    return Command{letter, ParseArgument(argumentText)};
}
