// flick-check's report from plain facts, on the host: each row a set of
// facts as the Windows files gather them, and the whole output, line by
// line, with the exit status. The words of a command that sends nothing, a
// number that wraps, a window that closed, a level that could not be read,
// a run of failures, the sends to no window, and the line that holds a
// console open.
#include "check/report.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "intake/command_text.h"
#include "tests/player_messages.h"
#include "tests/unit/check_facts.h"

namespace {

using player_messages::kWmCommand;
using player_messages::kWmUser;

void Add(SendPlan& plan, std::uint32_t message, std::uint32_t wParam, std::int32_t lParam,
         std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        AddToPlan(plan, message, wParam, lParam);
    }
}

const std::string kFound =
    "player window: found, handle 0x5a17, process 42 (C:\\winamp.exe), session 1";
const std::string kOneWindow = "windows of the class \"Winamp v1.x\": 1";
const std::string kSameLevel =
    "elevation: the player runs at the same integrity level as flick-check, so Windows lets the "
    "messages through (both medium 0x2000)";
const std::string kNothingSent = "sends: none made";
const std::string kNothingToSend =
    "verdict: the player window is there for flick, and this command sends it nothing (exit "
    "status 0)";

// A letter of the table whose argument sends nothing is no unknown
// command; a letter without a row is, with the lowercase one suggested
// where that has a row.
TEST(CheckReport, TellsACommandThatSendsNothing) {
    struct Row {
        const char* command;
        bool letterSendsForOne;  // the letter with 1 sends one volume step up
        bool lowerSendsForOne;
        std::string line;
    };
    const Row rows[] = {
        {"v0", true, false, "command \"v0\": a volume change of no steps, so flick sends nothing"},
        {"v", true, false, "command \"v\": a volume change of no steps, so flick sends nothing"},
        {"v-2147483648", true, false,
         "command \"v-2147483648\": a volume change of -2147483648 steps, one more than flick "
         "counts (2147483647), which it takes as none, so flick sends nothing"},
        {"x", false, false,
         "command \"x\": no command (letters are exact and lowercase), so flick sends nothing"},
        {"P", false, true,
         "command \"P\": no command (letters are exact and lowercase), so flick sends nothing; "
         "did you mean p?"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        Facts facts(row.command);
        if (row.letterSendsForOne) {
            Add(facts.facts.planOfOne, kWmCommand, 40058, 4, 1);
        }
        if (row.lowerSendsForOne) {
            Add(facts.facts.lowerOfOne, kWmCommand, 40046, 0, 1);
        }
        const Reported reported = Report(facts.facts);
        EXPECT_EQ(reported.lines,
                  (std::vector<std::string>{row.line, kFound, kOneWindow, kSameLevel, kNothingSent,
                                            kNothingToSend}));
        EXPECT_EQ(reported.status, 0u);
    }
}

TEST(CheckReport, SaysWhatANumberPast32BitsBecomes) {
    Facts facts("j4294967291");
    facts.facts.argumentWrapped = true;
    Add(facts.facts.plan, kWmUser, 0xFFFFFFFBu, 106, 1);
    for (int i = 0; i < 1; ++i) {
        AddToLog(facts.facts.sends, kWmUser, 0xFFFFFFFBu, 106, true, 0, 4, 5000);
    }
    const Reported reported = Report(facts.facts);
    EXPECT_EQ(reported.lines,
              (std::vector<std::string>{
                  "command \"j4294967291\": flick sends jump to a position in the current track "
                  "(WM_USER, wParam 4294967291 = -5, lParam 106); 1 message",
                  "number: it does not fit in 32 bits, and flick reads it as -5", kFound,
                  kOneWindow, kSameLevel, "sends: 1 of 1 answered, the slowest in 4 ms",
                  "verdict: the player answered every message: flick works from here (exit "
                  "status 0)"}));
}

// Messages past the groups a plan keeps are counted, not left out.
TEST(CheckReport, CountsTheMessagesPastTheGroupsKept) {
    Facts facts("x");
    for (std::int32_t lParam = 0; lParam < 6; ++lParam) {
        Add(facts.facts.plan, kWmCommand, 40047, lParam, lParam == 5 ? 2 : 1);
    }
    // Planned only: this run made none of them.
    EXPECT_EQ(Report(facts.facts).lines,
              (std::vector<std::string>{
                  "command \"x\": flick sends stop (WM_COMMAND 40047, lParam 0), then stop "
                  "(WM_COMMAND 40047, lParam 1), then stop (WM_COMMAND 40047, lParam 2), then "
                  "stop (WM_COMMAND 40047, lParam 3), then 3 other messages; 7 messages",
                  kFound, kOneWindow, kSameLevel, kNothingSent, kNothingToSend}));
}

// Sends to no window all fail alike: no line for each, the summary says so
// once.
TEST(CheckReport, SendsToNoWindowAreSaidOnce) {
    Facts facts("i");
    facts.facts.windowFound = false;
    facts.facts.ownSession = Reading::kFailed;
    facts.facts.user = Reading::kFailed;
    facts.facts.userError = 1332;
    facts.facts.wineVersion = "8.0";
    facts.facts.winePrefix = Reading::kRead;
    std::strcpy(facts.facts.winePrefixText, "/home/alice/.wine");
    Add(facts.facts.plan, kWmCommand, 40059, 4, 26);
    Add(facts.facts.plan, kWmCommand, 40058, 4, 18);
    for (int i = 0; i < 44; ++i) {
        AddToLog(facts.facts.sends, kWmCommand, i < 26 ? 40059 : 40058, 4, false, 1400, 0, 5000);
    }
    const Reported reported = Report(facts.facts);
    EXPECT_EQ(reported.lines,
              (std::vector<std::string>{
                  "command \"i\": flick sends 26 x volume down one step (WM_COMMAND 40059, "
                  "lParam 4), then 18 x volume up one step (WM_COMMAND 40058, lParam 4); 44 "
                  "messages",
                  "player window: none; no window of the class \"Winamp v1.x\" exists in this "
                  "session (session unknown, user unknown: error 1332)",
                  "what to check: that the player runs, as this user, in this session (not as a "
                  "service or another user), and under Wine in this same prefix",
                  "Wine: version 8.0, prefix /home/alice/.wine; the player must run in this same "
                  "prefix",
                  "sends: 44 made to no window, as flick makes them; none reached a player",
                  "verdict: no player window: flick's messages reach no one; start the player "
                  "where flick runs (exit status 1)"}));
    EXPECT_EQ(reported.status, 1u);
}

TEST(CheckReport, NamesTheStepAtWhichALevelWasNotRead) {
    struct Row {
        const char* name;
        Integrity own;
        Integrity player;
        std::string line;
    };
    const Row rows[] = {
        {"the player's token",
         {IntegrityReading::kLevel, 0x2000, 0},
         {IntegrityReading::kTokenDenied, 0, 5},
         "elevation: cannot tell: the player's token could not be opened (error 5)"},
        {"the player's label",
         {IntegrityReading::kLevel, 0x2000, 0},
         {IntegrityReading::kLabelUnreadable, 0, 1336},
         "elevation: cannot tell: the player's token gave no integrity level (error 1336)"},
        {"both",
         {IntegrityReading::kTokenDenied, 0, 5},
         {IntegrityReading::kProcessDenied, 0, 5},
         "elevation: cannot tell: flick-check's own token could not be opened (error 5); the "
         "player's process could not be opened (error 5)"},
        {"a system player",
         {IntegrityReading::kLevel, 0x2000, 0},
         {IntegrityReading::kLevel, 0x4000, 0},
         "elevation: the player runs elevated, at a higher integrity level than flick-check, and "
         "Windows drops the messages: start both the same way (flick-check medium 0x2000, the "
         "player system 0x4000)"},
        {"a low player",
         {IntegrityReading::kLevel, 0x2000, 0},
         {IntegrityReading::kLevel, 0x1000, 0},
         "elevation: the player runs at a lower integrity level than flick-check, and Windows "
         "lets the messages through (flick-check medium 0x2000, the player low 0x1000)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Facts facts("");
        facts.facts.own = row.own;
        facts.facts.first.process.integrity = row.player;
        const Reported reported = Report(facts.facts);
        EXPECT_EQ(reported.lines,
                  (std::vector<std::string>{
                      "command: none given; flick-check only looks, and sends nothing", kFound,
                      kOneWindow, row.line, kNothingSent, kNothingToSend}));
    }
}

TEST(CheckReport, SaysWhenFlickCheckHoldsItsConsole) {
    const ConsoleFacts alone{true, true, 1, true};
    EXPECT_TRUE(HoldsConsole(alone));
    for (const ConsoleFacts& console :
         {ConsoleFacts{true, true, 2, true}, ConsoleFacts{true, true, 1, false},
          ConsoleFacts{false, true, 1, true}, ConsoleFacts{true, false, 1, true},
          ConsoleFacts{true, true, 0, true}}) {
        EXPECT_FALSE(HoldsConsole(console));
    }
    std::string output;
    ReportHold(LineSink{AppendTo, &output}, 90000);
    EXPECT_EQ(output,
              "flick-check has this console window to itself, as when started from Explorer: "
              "press Enter to close it (it closes by itself after 90 s)\r\n");
}

}  // namespace
