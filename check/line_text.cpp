#include "check/line_text.h"

namespace {

// The last two bytes are kept for EndLine.
constexpr std::uint32_t kTextRoom = Line::kCapacity - 2;

void AppendByte(Line& line, char byte) {
    if (line.length < kTextRoom) {
        line.text[line.length++] = byte;
    }
}

// value / base, in place, and the remainder, in 32-bit steps of 16 bits each:
// a 32-bit build has no 64-bit division without the runtime's helper.
std::uint32_t DivideInPlace(std::uint64_t& value, std::uint32_t base) {
    std::uint64_t quotient = 0;
    std::uint32_t remainder = 0;
    for (int shift = 48; shift >= 0; shift -= 16) {
        const std::uint32_t part =
            (remainder << 16) | static_cast<std::uint32_t>((value >> shift) & 0xFFFF);
        quotient |= static_cast<std::uint64_t>(part / base) << shift;
        remainder = part % base;
    }
    value = quotient;
    return remainder;
}

// The digits of value in this base, most significant first.
void AppendDigits(Line& line, std::uint64_t value, std::uint32_t base) {
    char digits[20];  // 2^64 - 1 has 20 decimal digits
    std::uint32_t count = 0;
    do {
        digits[count++] = "0123456789abcdef"[DivideInPlace(value, base)];
    } while (value != 0);
    while (count > 0) {
        AppendByte(line, digits[--count]);
    }
}

}  // namespace

void StartLine(Line& line) {
    line.length = 0;
}

void Append(Line& line, const char* text) {
    for (; *text != 0; ++text) {
        AppendByte(line, *text);
    }
}

void AppendDecimal(Line& line, std::int64_t value) {
    // The magnitude in unsigned arithmetic, where -(-2^63) is 2^63.
    std::uint64_t magnitude = static_cast<std::uint64_t>(value);
    if (value < 0) {
        AppendByte(line, '-');
        magnitude = 0u - magnitude;
    }
    AppendDigits(line, magnitude, 10);
}

void AppendUnsigned(Line& line, std::uint64_t value) {
    AppendDigits(line, value, 10);
}

void AppendHex(Line& line, std::uint64_t value) {
    Append(line, "0x");
    AppendDigits(line, value, 16);
}

void AppendMs(Line& line, std::uint32_t ms) {
    if (ms < 1000) {
        AppendUnsigned(line, ms);
        Append(line, " ms");
        return;
    }
    AppendUnsigned(line, ms / 1000);
    AppendByte(line, '.');
    const std::uint32_t rest = ms % 1000;
    AppendByte(line, static_cast<char>('0' + rest / 100));
    AppendByte(line, static_cast<char>('0' + rest / 10 % 10));
    AppendByte(line, static_cast<char>('0' + rest % 10));
    Append(line, " s");
}

void EndLine(Line& line) {
    line.text[line.length++] = '\r';
    line.text[line.length++] = '\n';
}
