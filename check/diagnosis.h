// What flick-check decides from what it read: the exit status, whether the
// player's integrity level keeps flick's messages out, what became of a send,
// what a run sends, and whether its number wrapped. Portable: the Windows
// file reads the facts, this one names them.
#pragma once

#include <cstdint>

// flick-check's exit status. flick itself always exits 0.
constexpr std::uint32_t kStatusAnswered = 0;        // window found, every send answered
constexpr std::uint32_t kStatusNoPlayerWindow = 1;  // no window of the player's class
constexpr std::uint32_t kStatusSendFailed = 2;      // a send failed or timed out

// A process's mandatory integrity level, as read from its token.
enum class IntegrityReading : std::uint8_t {
    kLevel,     // read: level holds it
    kNoLevels,  // this Windows has none (before Vista)
    kDenied,    // the process or its token could not be opened
};

struct Integrity {
    IntegrityReading reading;
    std::uint32_t level;  // the label's RID: 0x2000 medium, 0x3000 high, ...
};

enum class Elevation : std::uint8_t {
    kSameLevel,     // the messages get through
    kPlayerHigher,  // Windows drops messages from a lower level to a higher one
    kPlayerLower,   // the messages get through
    kNoLevels,      // nothing to compare: Windows before Vista
    kCannotTell,    // a level could not be read
};

Elevation CompareIntegrity(Integrity own, Integrity player);
// "medium", "high", ...: the level a RID falls in.
const char* IntegrityName(std::uint32_t level);

// What became of one send, from SendMessageTimeoutA's result, the last
// error and how long it took.
enum class SendOutcome : std::uint8_t {
    kAnswered,
    kHung,          // timed out at once: Windows counts the player as hung
    kTimedOut,      // no answer within the bound: busy, or in a dialog
    kWindowGone,    // the window no longer exists (or never did)
    kAccessDenied,  // Windows refused it: a player at a higher integrity level
    kRefused,       // any other error
};

constexpr std::uint32_t kErrorAccessDenied = 5;
constexpr std::uint32_t kErrorInvalidWindowHandle = 1400;
constexpr std::uint32_t kErrorTimeout = 1460;

SendOutcome ClassifySend(bool answered, std::uint32_t error, std::uint32_t elapsedMs,
                         std::uint32_t boundMs);
// The outcome in the user's words, with what to do where there is something.
const char* DescribeOutcome(SendOutcome outcome);

// One message to the player, in the words of the protocol's tables:
// "volume up one step", "jump to a position (ms in wParam)", ...
const char* DescribeMessage(std::uint32_t message, std::uint32_t wParam);

// What a run sends, as runs of the same message: "26 x volume down, then 18
// x volume up". Filled through the seam by a dispatch that sends nothing.
struct MessageGroup {
    std::uint32_t message;
    std::uint32_t wParam;
    std::int32_t lParam;
    std::uint32_t count;
};

struct SendPlan {
    static constexpr std::uint32_t kGroups = 4;
    MessageGroup groups[kGroups];
    std::uint32_t groupCount;
    std::uint32_t total;  // every message, in groups or not
    bool moreGroups;      // messages past the last group kept
};

void StartPlan(SendPlan& plan);
void AddToPlan(SendPlan& plan, std::uint32_t message, std::uint32_t wParam, std::int32_t lParam);

// Whether the command's number is written with more than 32 bits' worth, so
// that it wraps to the argument flick reads (4294967295 to -1).
bool ArgumentWraps(const char* commandText);
