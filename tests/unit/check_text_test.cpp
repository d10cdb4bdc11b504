// flick-check's portable part on the host: its own formatting of numbers
// (it has no C runtime), the integrity levels' verdict (Wine cannot show an
// elevated player), what a send's result means, whether a command's number
// wraps, and how a planned run is grouped.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "check/diagnosis.h"
#include "check/line_text.h"
#include "tests/player_messages.h"

namespace {

std::string Text(const Line& line) {
    return std::string(line.text, line.length);
}

struct NumberCase {
    const char* expected;
    void (*append)(Line&);
};

const NumberCase kNumberCases[] = {
    {"0", [](Line& l) { AppendDecimal(l, 0); }},
    {"-1", [](Line& l) { AppendDecimal(l, -1); }},
    {"-2147483648", [](Line& l) { AppendDecimal(l, INT32_MIN); }},
    {"2147483647", [](Line& l) { AppendDecimal(l, INT32_MAX); }},
    {"-9223372036854775808", [](Line& l) { AppendDecimal(l, INT64_MIN); }},
    {"9223372036854775807", [](Line& l) { AppendDecimal(l, INT64_MAX); }},
    {"0", [](Line& l) { AppendUnsigned(l, 0); }},
    {"4294967295", [](Line& l) { AppendUnsigned(l, UINT32_MAX); }},
    {"4294967296", [](Line& l) { AppendUnsigned(l, std::uint64_t{1} << 32); }},
    {"18446744073709551615", [](Line& l) { AppendUnsigned(l, UINT64_MAX); }},
    {"10", [](Line& l) { AppendUnsigned(l, 10); }},
    {"0x0", [](Line& l) { AppendHex(l, 0); }},
    {"0x2003e", [](Line& l) { AppendHex(l, 0x2003e); }},
    {"0xffffffff", [](Line& l) { AppendHex(l, UINT32_MAX); }},
    {"0x12345670000", [](Line& l) { AppendHex(l, 0x12345670000); }},
    {"0xffffffffffffffff", [](Line& l) { AppendHex(l, UINT64_MAX); }},
    {"0 ms", [](Line& l) { AppendMs(l, 0); }},
    {"999 ms", [](Line& l) { AppendMs(l, 999); }},
    {"1.000 s", [](Line& l) { AppendMs(l, 1000); }},
    {"5.007 s", [](Line& l) { AppendMs(l, 5007); }},
    {"12.340 s", [](Line& l) { AppendMs(l, 12340); }},
    {"4294967.295 s", [](Line& l) { AppendMs(l, UINT32_MAX); }},
};

TEST(CheckLine, FormatsNumbersByItself) {
    for (const NumberCase& c : kNumberCases) {
        SCOPED_TRACE(c.expected);
        Line line;
        StartLine(line);
        Append(line, "[");
        c.append(line);
        Append(line, "]");
        EXPECT_EQ(Text(line), std::string("[") + c.expected + "]");
    }
}

TEST(CheckLine, ALongLineIsCutAndStillEndsWithCrLf) {
    Line line;
    StartLine(line);
    for (int i = 0; i < 100; ++i) {
        Append(line, "0123456789");
    }
    EndLine(line);
    ASSERT_EQ(line.length, Line::kCapacity);
    // 398 bytes of text: the last two kept are those at 396 and 397.
    EXPECT_EQ(Text(line).substr(Line::kCapacity - 4), "67\r\n");
    StartLine(line);
    Append(line, "sends: none made");
    EndLine(line);
    EXPECT_EQ(Text(line), "sends: none made\r\n");
}

constexpr Integrity Level(std::uint32_t level) {
    return Integrity{IntegrityReading::kLevel, level};
}
constexpr Integrity kNoLevels{IntegrityReading::kNoLevels, 0};
constexpr Integrity kDenied{IntegrityReading::kDenied, 0};
constexpr std::uint32_t kLow = 0x1000, kMedium = 0x2000, kMediumPlus = 0x2100, kHigh = 0x3000,
                        kSystem = 0x4000;

struct ElevationCase {
    const char* name;
    Integrity own;
    Integrity player;
    Elevation expected;
};

const ElevationCase kElevationCases[] = {
    {"both medium", Level(kMedium), Level(kMedium), Elevation::kSameLevel},
    {"both high, as under Wine", Level(kHigh), Level(kHigh), Elevation::kSameLevel},
    {"an elevated player", Level(kMedium), Level(kHigh), Elevation::kPlayerHigher},
    {"a player one step above medium", Level(kMedium), Level(kMediumPlus),
     Elevation::kPlayerHigher},
    {"a system player", Level(kHigh), Level(kSystem), Elevation::kPlayerHigher},
    {"an elevated flick-check", Level(kHigh), Level(kMedium), Elevation::kPlayerLower},
    {"a low player", Level(kMedium), Level(kLow), Elevation::kPlayerLower},
    {"Windows XP", kNoLevels, kNoLevels, Elevation::kNoLevels},
    {"no levels for the player alone", Level(kMedium), kNoLevels, Elevation::kNoLevels},
    {"the player's token denied", Level(kMedium), kDenied, Elevation::kCannotTell},
    {"no player process read", kDenied, Level(kMedium), Elevation::kCannotTell},
    {"XP wins over denied", kNoLevels, kDenied, Elevation::kNoLevels},
};

TEST(CheckDiagnosis, ComparesIntegrityLevels) {
    for (const ElevationCase& c : kElevationCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CompareIntegrity(c.own, c.player), c.expected);
    }
    EXPECT_STREQ(IntegrityName(kMedium), "medium");
    EXPECT_STREQ(IntegrityName(kMediumPlus), "medium");
    EXPECT_STREQ(IntegrityName(kHigh), "high (elevated)");
    EXPECT_STREQ(IntegrityName(kSystem), "system");
    EXPECT_STREQ(IntegrityName(kLow), "low");
    EXPECT_STREQ(IntegrityName(0), "untrusted");
}

struct SendCase {
    bool answered;
    std::uint32_t error;
    std::uint32_t elapsedMs;
    SendOutcome expected;
};

TEST(CheckDiagnosis, NamesWhatBecameOfASend) {
    const SendCase cases[] = {
        {true, 0, 0, SendOutcome::kAnswered},
        {true, 1460, 4000, SendOutcome::kAnswered},  // an answer counts, whatever the error
        {false, 1460, 0, SendOutcome::kHung},
        {false, 1460, 4749, SendOutcome::kHung},
        {false, 1460, 4750, SendOutcome::kTimedOut},
        {false, 1460, 5016, SendOutcome::kTimedOut},
        {false, 1400, 0, SendOutcome::kWindowGone},
        {false, 5, 0, SendOutcome::kAccessDenied},
        {false, 0, 0, SendOutcome::kRefused},
        {false, 87, 0, SendOutcome::kRefused},
    };
    for (const SendCase& c : cases) {
        SCOPED_TRACE("error " + std::to_string(c.error) + " after " + std::to_string(c.elapsedMs));
        EXPECT_EQ(ClassifySend(c.answered, c.error, c.elapsedMs, player_messages::kSendBoundMs),
                  c.expected);
    }
}

TEST(CheckDiagnosis, TellsANumberThatWrapsIn32Bits) {
    const struct {
        const char* commandText;
        bool wraps;
    } cases[] = {
        {"v2147483647", false},
        {"v2147483648", true},
        {"v-2147483648", false},
        {"v-2147483649", true},
        {"v4294967295", true},
        {"v+2147483648", true},
        {"j  4294967296", true},
        {"v\r\n\v\f 4294967296", true},  // the white space the argument rule skips
        {"v\2404294967296", false},      // a byte above 127 (0xA0) is none
        {"v00000000002147483647", false},
        {"v99999999999999999999999", true},
        {"v", false},
        {"", false},
        {"vx4294967296", false},
        {"v--4294967296", false},
        {"v3", false},
        {"p4294967296", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commandText);
        EXPECT_EQ(ArgumentWraps(c.commandText), c.wraps);
    }
}

TEST(CheckDiagnosis, APlanGroupsRunsOfTheSameMessage) {
    SendPlan plan;
    StartPlan(plan);
    for (int i = 0; i < 26; ++i) {
        AddToPlan(plan, 0x111, 40059, 4);
    }
    for (int i = 0; i < 18; ++i) {
        AddToPlan(plan, 0x111, 40058, 4);
    }
    ASSERT_EQ(plan.groupCount, 2u);
    EXPECT_EQ(plan.total, 44u);
    EXPECT_EQ(plan.groups[0].count, 26u);
    EXPECT_EQ(plan.groups[0].wParam, 40059u);
    EXPECT_EQ(plan.groups[1].count, 18u);
    EXPECT_EQ(plan.groups[1].wParam, 40058u);
    EXPECT_FALSE(plan.moreGroups);
    // Another lParam is another message; past the groups kept, only counted.
    for (std::int32_t lParam = 0; lParam < 4; ++lParam) {
        AddToPlan(plan, 0x111, 40058, lParam);
    }
    EXPECT_EQ(plan.groupCount, SendPlan::kGroups);
    EXPECT_EQ(plan.total, 48u);
    EXPECT_TRUE(plan.moreGroups);
}

}  // namespace
