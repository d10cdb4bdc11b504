// The argument rule, written once: flick's ParseArgument and flick-check's
// ReadArgument (intake/read_argument.cpp) both expand it, so that flick's
// copy drops the wrap it never reads, and flick.exe holds no code for it.
// Only those two files include it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "intake/command_text.h"

namespace argument_rule {

inline bool IsArgumentSpace(unsigned char byte) {
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

inline unsigned char ByteAt(const char* p) {
    return static_cast<unsigned char>(*p);
}

// Whether the digits from `digits` to `end` (the sign read before them)
// lie outside the 32-bit range, `value` being the pattern they wrapped to.
// Told from the digits once they are read, so that the loop reading them
// stays as flick has it.
inline bool Wrapped(const char* digits, const char* end, bool negative, std::uint32_t value) {
    while (digits < end && *digits == '0') {
        ++digits;
    }
    // Up to nine digits always fit, more than ten never do; ten fit in 32
    // bits up to 2^32 - 1, and value is then the number itself.
    constexpr char kLargestMagnitude[] = "4294967295";
    constexpr std::ptrdiff_t kTen = sizeof kLargestMagnitude - 1;
    const std::ptrdiff_t count = end - digits;
    if (count != kTen) {
        return count > kTen;
    }
    const std::uint32_t largest = negative ? 0x80000000u : 0x7FFFFFFFu;
    for (std::ptrdiff_t i = 0; i < kTen; ++i) {
        if (digits[i] != kLargestMagnitude[i]) {
            // Above 2^32 - 1, or below it and so read exactly.
            return digits[i] > kLargestMagnitude[i] || value > largest;
        }
    }
    return value > largest;
}

}  // namespace argument_rule

// Where a command text's argument starts: after its letter (byte 0), if it
// has one.
inline const char* ArgumentStart(unsigned char letter, const char* commandText) {
    return letter == 0 ? commandText : commandText + 1;
}

[[gnu::always_inline]] inline Argument ApplyArgumentRule(const char* argumentText) {
    using argument_rule::ByteAt;
    const char* p = argumentText;
    while (argument_rule::IsArgumentSpace(ByteAt(p))) {
        ++p;
    }
    bool negative = false;
    if (ByteAt(p) == '-' || ByteAt(p) == '+') {
        negative = ByteAt(p) == '-';
        ++p;
    }
    // Unsigned arithmetic wraps by definition; the signed result is the same
    // 32-bit pattern.
    const char* digits = p;
    std::uint32_t value = 0;
    while (ByteAt(p) >= '0' && ByteAt(p) <= '9') {
        value = value * 10u + static_cast<std::uint32_t>(ByteAt(p) - '0');
        ++p;
    }
    const bool wrapped = argument_rule::Wrapped(digits, p, negative, value);
    if (negative) {
        value = 0u - value;
    }
    return Argument{static_cast<std::int32_t>(value), wrapped};
}
