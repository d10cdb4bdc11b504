// Whole runs of the core on the host, through the recording player link: each
// row a raw command line and the exact messages the player must be sent, in
// order, after the one lookup of its window; the same sends with no player;
// every byte value as the letter, of which only the command table's send;
// and the volume steps and the preset on their own.
#include "remote/dispatch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "intake/command_text.h"
#include "remote/run_command_text.h"
#include "remote/volume.h"
#include "tests/player_messages.h"
#include "tests/unit/code_page_932.h"
#include "tests/unit/recording_player_link.h"

namespace {

using namespace player_messages;

PlayerWindow const kPlayer = reinterpret_cast<PlayerWindow>(std::uintptr_t{0x5a17});

// What the link records for these messages sent to `window`, in order.
std::vector<LinkCall> SentTo(PlayerWindow window, const std::vector<PlayerMessage>& messages) {
    std::vector<LinkCall> calls;
    for (const PlayerMessage& message : messages) {
        calls.push_back(SendTo(window, message));
    }
    return calls;
}

// A whole run: the one lookup, then the messages to the handle it gave.
std::vector<LinkCall> LookupThenSentTo(PlayerWindow window,
                                       const std::vector<PlayerMessage>& messages) {
    std::vector<LinkCall> calls{Lookup()};
    const std::vector<LinkCall> sent = SentTo(window, messages);
    calls.insert(calls.end(), sent.begin(), sent.end());
    return calls;
}

// One whole run, as the entry point makes it: the raw command line (in a
// block of exactly its size) to its command text, then the run.
std::vector<LinkCall> RunLine(const std::string& commandLine, PlayerWindow player = kPlayer) {
    const std::size_t size = commandLine.size() + 1;
    std::unique_ptr<char[]> line(new char[size]);
    std::memcpy(line.get(), commandLine.c_str(), size);
    StartRecording(player);
    EXPECT_EQ(RunCommandText(ReadCommandText(line.get(), ShiftJisLeadByte)), 0);
    return RecordedCalls();
}

struct RunCase {
    std::string commandLine;
    std::vector<PlayerMessage> sent;  // after the one lookup
};

const RunCase kRunCases[] = {
    // One row a letter of the command table.
    {"flick e", {kEqualizer}},
    {"flick p", {kPause}},
    {"flick s", {kStop}},
    {"flick j", {Jump(0)}},
    {"flick v3", {kUp, kUp, kUp}},
    {"flick i", Preset()},
    // The argument counts only for j and v.
    {"flick p5", {kPause}},
    {"flick pause", {kPause}},
    {"flick e-7", {kEqualizer}},
    {"flick s99", {kStop}},
    {"flick i7", Preset()},
    {"flick i-30", Preset()},
    {"flick j50", {Jump(50)}},
    {"flick j60000", {Jump(60000)}},
    {"flick j-5", {Jump(0xFFFFFFFBu)}},
    {"flick j 2147483647", {Jump(2147483647u)}},
    {"flick j-2147483648", {Jump(0x80000000u)}},
    {"flick j4294967295", {Jump(0xFFFFFFFFu)}},
    {"flick jx", {Jump(0)}},
    // Volume steps.
    {"flick v-2", {kDown, kDown}},
    {"flick v+2", {kUp, kUp}},
    {"flick v 7", Repeat(kUp, 7)},
    {"flick v99", Repeat(kUp, 99)},
    {"flick v-10", Repeat(kDown, 10)},
    {"flick v", {}},
    {"flick v0", {}},
    {"flick v-0", {}},
    {"flick vx", {}},
    {"flick v--3", {}},
    {"flick v-2147483648", {}},
    {"flick v2147483648", {}},
    {"flick v4294967295", {kDown}},
    {"flick v4294967298", {kUp, kUp}},
    // Letters without a row, and no letter at all.
    {"flick P", {}},
    {"flick V5", {}},
    {"flick E", {}},
    {"flick x", {}},
    {"flick f", {}},
    {"flick a", {}},
    {"flick 5", {}},
    {"flick -5", {}},
    {"flick \xe9", {}},
    {"flick \x81p", {}},
    {"flick", {}},
    {"flick   \t ", {}},
    {"", {}},
    // Command-line forms.
    {"\"C:\\Program Files\\flick\\flick.exe\"   v-3", {kDown, kDown, kDown}},
    {"\"flick.exe\"v3", {kUp, kUp, kUp}},
    {"\"flick.exe\"p", {kPause}},
    {"\"C:\\flick.exe p", {}},
    // A leading blank: the program name itself becomes the command text.
    {" flick.exe p", {}},
    {" pflick.exe", {kPause}},
    {"\tsflick", {kStop}},
    {"\"C:\\\x81\"dir\\flick.exe\" e", {kEqualizer}},
    {"\"flick\x81", {}},
};

TEST(Run, SendsEachCommandsMessagesAfterOneLookup) {
    for (const RunCase& c : kRunCases) {
        SCOPED_TRACE("command line \"" + c.commandLine + "\"");
        EXPECT_EQ(RunLine(c.commandLine), LookupThenSentTo(kPlayer, c.sent));
    }
}

TEST(Run, WithNoPlayerMakesTheSameSendsToTheEmptyHandle) {
    for (const RunCase& c : kRunCases) {
        SCOPED_TRACE("command line \"" + c.commandLine + "\"");
        EXPECT_EQ(RunLine(c.commandLine, nullptr), LookupThenSentTo(nullptr, c.sent));
    }
}

TEST(Run, EveryByteValueAsLetterLooksUpOnceAndOnlyTableLettersSend) {
    for (int byte = 1; byte < 256; ++byte) {
        const std::string letter(1, static_cast<char>(byte));
        SCOPED_TRACE("letter byte " + std::to_string(byte));
        const std::vector<LinkCall> calls = RunLine("flick " + letter + "2");
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front(), Lookup());
        std::size_t lookups = 0;
        for (const LinkCall& call : calls) {
            lookups += call.kind == LinkCall::kLookup ? 1u : 0u;
        }
        EXPECT_EQ(lookups, 1u);
        const bool hasRow = std::string("eijpsv").find(letter) != std::string::npos;
        // Bytes 1 to 32 are skipped while the text is formed, so the letter
        // is then '2'; every other byte without a row sends nothing.
        EXPECT_EQ(calls.size() > 1, hasRow);
    }
}

TEST(Run, ReadsAnArgumentFromACommandLineOf32000Bytes) {
    // Leading zeros fill the line; the digits at its very end still count.
    const std::string zeros(32000 - 14, '0');
    EXPECT_EQ(RunLine("\"flick.exe\" v" + zeros + "5"), LookupThenSentTo(kPlayer, Repeat(kUp, 5)));
    EXPECT_EQ(RunLine("flick.exe j-" + zeros + "60000"),
              LookupThenSentTo(kPlayer, {Jump(0xFFFF15A0u)}));
}

TEST(StepVolume, SendsOneCommandAStepWithNothingForZeroOrTheMostNegative) {
    struct StepCase {
        std::int32_t steps;
        std::vector<PlayerMessage> sent;
    };
    const StepCase cases[] = {
        {1, {kUp}},      {3, Repeat(kUp, 3)},      {-1, {kDown}}, {-2, {kDown, kDown}}, {0, {}},
        {INT32_MIN, {}}, {-47, Repeat(kDown, 47)},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE("steps " + std::to_string(c.steps));
        StartRecording(kPlayer);
        StepVolume(kPlayer, c.steps);
        EXPECT_EQ(RecordedCalls(), SentTo(kPlayer, c.sent));
    }
}

TEST(PresetVolume, Sends26StepsDownThen18Up) {
    StartRecording(kPlayer);
    PresetVolume(kPlayer);
    EXPECT_EQ(RecordedCalls(), SentTo(kPlayer, Preset()));
}

}  // namespace
