#include "check/diagnosis.h"

#include "remote/player_protocol.h"

Elevation CompareIntegrity(Integrity own, Integrity player) {
    if (own.reading == IntegrityReading::kNoLevels ||
        player.reading == IntegrityReading::kNoLevels) {
        return Elevation::kNoLevels;
    }
    if (own.reading != IntegrityReading::kLevel || player.reading != IntegrityReading::kLevel) {
        return Elevation::kCannotTell;
    }
    if (player.level > own.level) {
        return Elevation::kPlayerHigher;
    }
    return player.level < own.level ? Elevation::kPlayerLower : Elevation::kSameLevel;
}

const char* IntegrityName(std::uint32_t level) {
    if (level >= 0x4000) {
        return "system";
    }
    if (level >= 0x3000) {
        return "high (elevated)";
    }
    if (level >= 0x2000) {
        return "medium";
    }
    return level >= 0x1000 ? "low" : "untrusted";
}

SendOutcome ClassifySend(bool answered, std::uint32_t error, std::uint32_t elapsedMs,
                         std::uint32_t boundMs) {
    if (answered) {
        return SendOutcome::kAnswered;
    }
    switch (error) {
        case kErrorTimeout:
            // A send that gave up well before its bound was not let wait:
            // Windows already counted the player's thread as hung.
            return elapsedMs + 250 < boundMs ? SendOutcome::kHung : SendOutcome::kTimedOut;
        case kErrorInvalidWindowHandle:
            return SendOutcome::kWindowGone;
        case kErrorAccessDenied:
            return SendOutcome::kAccessDenied;
        default:
            return SendOutcome::kRefused;
    }
}

const char* DescribeOutcome(SendOutcome outcome) {
    switch (outcome) {
        case SendOutcome::kAnswered:
            return "answered";
        case SendOutcome::kHung:
            return "timed out at once: Windows counts the player as hung (not responding); "
                   "close it and start it again";
        case SendOutcome::kTimedOut:
            return "timed out: the player did not answer within 5 s; it is busy, or a dialog "
                   "of its own is open: close the dialog";
        case SendOutcome::kWindowGone:
            return "refused: the window is gone (the player closed it, or none exists)";
        case SendOutcome::kAccessDenied:
            return "refused: access denied; the player runs at a higher integrity level "
                   "(elevated): start both the same way";
        case SendOutcome::kRefused:
            return "refused by Windows";
    }
    return "?";
}

const char* DescribeMessage(std::uint32_t message, std::uint32_t wParam) {
    if (message == kRequestMessage) {
        return "jump to a position in the current track";
    }
    if (message != kCommandMessage) {
        return "a message the player does not know";
    }
    switch (wParam) {
        case kToggleEqualizer:
            return "show or hide the equalizer";
        case kPause:
            return "pause (or play again)";
        case kStop:
            return "stop";
        case kVolumeUp:
            return "volume up one step";
        case kVolumeDown:
            return "volume down one step";
        default:
            return "a command the player does not know";
    }
}

void StartPlan(SendPlan& plan) {
    plan.groupCount = 0;
    plan.total = 0;
    plan.moreGroups = false;
}

void AddToPlan(SendPlan& plan, std::uint32_t message, std::uint32_t wParam, std::int32_t lParam) {
    ++plan.total;
    if (plan.groupCount > 0) {
        MessageGroup& last = plan.groups[plan.groupCount - 1];
        if (last.message == message && last.wParam == wParam && last.lParam == lParam) {
            ++last.count;
            return;
        }
    }
    if (plan.groupCount == SendPlan::kGroups) {
        plan.moreGroups = true;
        return;
    }
    plan.groups[plan.groupCount++] = MessageGroup{message, wParam, lParam, 1};
}

bool ArgumentWraps(const char* commandText) {
    if (*commandText == 0) {
        return false;
    }
    // White space as the argument rule reads it (tab to carriage return, and
    // blank), then at most one sign, then the digits: anything else before
    // the digits and the number is not read at all.
    const char* p = commandText + 1;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) {
        ++p;
    }
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') {
        ++p;
    }
    // The magnitude, held at 2^32 once past it: enough to tell a wrap.
    constexpr std::uint64_t kPast32Bits = std::uint64_t{1} << 32;
    std::uint64_t magnitude = 0;
    bool anyDigit = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        anyDigit = true;
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(*p - '0');
        magnitude = magnitude > kPast32Bits ? kPast32Bits : magnitude;
    }
    if (!anyDigit) {
        return false;
    }
    const std::uint64_t largest = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
    return magnitude > largest;
}
