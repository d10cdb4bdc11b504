// flick-check's platform files (check/main_win32.cpp and its USER32 link),
// built on the host against the stand-in windows.h and run on a small
// Windows in memory: what Wine cannot show. Every send is flick's: flags
// SMTO_ABORTIFHUNG alone and a 5000 ms bound, to the window FindWindowA
// gave. An elevated player, an access denied, a Windows before Vista (no
// PROCESS_QUERY_LIMITED_INFORMATION, no QueryFullProcessImageNameA, no
// integrity class) each give their own line and fall back rather than fail;
// the calls Vista added are looked up at run time. The exit status keeps its
// three values apart, and every handle opened is closed.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/player_messages.h"
#include "tests/unit/check_windows.h"

namespace {

using namespace player_messages;

constexpr DWORD kQueryLimited = 0x1000;  // PROCESS_QUERY_LIMITED_INFORMATION
constexpr DWORD kQuery = 0x0400;         // PROCESS_QUERY_INFORMATION

HWND const kPlayer = reinterpret_cast<HWND>(std::uintptr_t{0x5a17});
HWND const kOtherPlayer = reinterpret_cast<HWND>(std::uintptr_t{0x6b28});

CheckProcess Own(DWORD level = 0x2000) {
    CheckProcess own{1, 1, "C:\\flick\\flick-check.exe"};
    own.level = level;
    return own;
}

CheckProcess PlayerProcess(DWORD level = 0x2000) {
    CheckProcess player{42, 1, "C:\\Program Files\\Winamp\\winamp.exe"};
    player.level = level;
    return player;
}

CheckSystem OnePlayer(const char* commandLine) {
    CheckSystem system;
    system.commandLine = commandLine;
    system.windows = {{kPlayer, 42}};
    system.processes = {Own(), PlayerProcess()};
    return system;
}

std::vector<std::string> Lines(const std::string& output) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = output.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
        lines.push_back(output.substr(start, end - start));
    }
    EXPECT_EQ(start, output.size()) << "the output's last line has no CR LF";
    return lines;
}

struct Row {
    const char* name;
    CheckSystem system;
    UINT status;
    std::vector<std::string> lines;   // each the whole of one line, or its start with "..."
    std::vector<PlayerMessage> sent;  // each to kPlayer, bounded, aborted if hung
    std::vector<DWORD> openAccess;    // OpenProcess's rights, in order
};

Row Elevated() {
    Row row{
        "an elevated player refuses the messages", OnePlayer("flick-check.exe p"), 2, {}, {}, {}};
    row.system.processes = {Own(0x2000), PlayerProcess(0x3000)};
    row.system.sendAnswers = {{0, 5, 0}};
    row.lines = {
        "elevation: the player runs elevated, at a higher integrity level than flick-check, and "
        "Windows drops the messages: start both the same way (flick-check medium 0x2000, the "
        "player high (elevated) 0x3000)",
        "send 1 of 1 (pause (or play again)): refused: access denied; the player runs at a higher "
        "integrity level (elevated): start both the same way (error 5, the first after 0 ms)",
        "sends: 0 of 1 answered; 1 failed",
        "verdict: the player did not take every message: see the failed sends above (exit "
        "status 2)"};
    row.sent = {kPause};
    row.openAccess = {kQueryLimited};
    return row;
}

Row WindowsXp() {
    Row row{"Windows XP: no limited query, no image name call, no integrity class",
            OnePlayer("flick-check.exe v1"),
            0,
            {},
            {},
            {}};
    row.system.hasQueryFullProcessImageName = false;
    for (CheckProcess& process : row.system.processes) {
        process.openable = {kQuery};
        process.token = CheckProcess::kNoLevels;
    }
    row.lines = {
        "player window: found, handle 0x5a17, process 42 (program path unknown), session 1",
        "elevation: cannot tell: this Windows has no integrity levels (before Vista), and "
        "none keeps messages out",
        "sends: 1 of 1 answered, the slowest in 1 ms"};
    row.sent = {kUp};
    row.openAccess = {kQueryLimited, kQuery};
    return row;
}

Row Denied() {
    Row row{
        "a player process that cannot be opened", OnePlayer("flick-check.exe s"), 0, {}, {}, {}};
    row.system.processes[1].openable = {};
    row.lines = {
        "player window: found, handle 0x5a17, process 42 (program path unknown), session 1",
        "elevation: cannot tell: the player's process or its token could not be read "
        "(access denied)"};
    row.sent = {kStop};
    row.openAccess = {kQueryLimited, kQuery};
    return row;
}

Row Hung() {
    Row row{"a player Windows counts as hung, then one that took the whole bound",
            OnePlayer("flick-check.exe v-3"),
            2,
            {},
            {},
            {}};
    row.system.sendAnswers = {{1, 0, 20}, {0, 1460, 5000}, {0, 1460, 0}};
    row.lines = {
        "send 2 of 3 (volume down one step): timed out: the player did not answer within 5 s; it "
        "is busy, or a dialog of its own is open: close the dialog (error 1460, the first after "
        "5.000 s)",
        "send 3 of 3 (volume down one step): timed out at once: Windows counts the player as hung "
        "(not responding); close it and start it again (error 1460, the first after 0 ms)",
        "sends: 1 of 3 answered, the slowest in 20 ms; 2 failed"};
    row.sent = {kDown, kDown, kDown};
    row.openAccess = {kQueryLimited};
    return row;
}

Row Answered() {
    Row row{"a player that answers, under Wine", OnePlayer("flick-check.exe j-5"), 0, {}, {}, {}};
    row.system.wineVersion = "9.0";
    row.system.winePrefix = "/home/alice/.wine-winamp";
    row.lines = {
        "command \"j-5\": flick sends jump to a position in the current track (WM_USER, wParam "
        "4294967291 = -5, lParam 106); 1 message",
        "player window: found, handle 0x5a17, process 42 (C:\\Program Files\\Winamp\\winamp.exe), "
        "session 1",
        "windows of the class \"Winamp v1.x\": 1",
        "elevation: the player runs at the same integrity level as flick-check, so Windows lets "
        "the messages through (both medium 0x2000)",
        "Wine: version 9.0, prefix /home/alice/.wine-winamp; the player must run in this same "
        "prefix",
        "sends: 1 of 1 answered, the slowest in 1 ms",
        "verdict: the player answered every message: flick works from here (exit status 0)"};
    row.sent = {Jump(0xFFFFFFFBu)};
    row.openAccess = {kQueryLimited};
    return row;
}

Row NoWindow() {
    Row row{"no player window", OnePlayer("flick-check.exe p"), 1, {}, {}, {}};
    row.system.windows = {};
    row.system.wineVersion = "8.0";
    row.lines = {
        "player window: none; no window of the class \"Winamp v1.x\" exists in this session "
        "(session 1, user alice)",
        "Wine: version 8.0, prefix Wine's default (WINEPREFIX is not set: ~/.wine of the user); "
        "the player must run in this same prefix",
        "sends: 1 made to no window, as flick makes them; none reached a player",
        "verdict: no player window: flick's messages reach no one; start the player where flick "
        "runs (exit status 1)"};
    return row;
}

Row TwoPlayers() {
    Row row{"two players", OnePlayer("flick-check.exe e"), 0, {}, {}, {}};
    row.system.windows = {{kPlayer, 42}, {kOtherPlayer, 43}};
    CheckProcess other{43, 2, "C:\\old\\winamp.exe"};
    row.system.processes.push_back(other);
    row.lines = {
        "windows of the class \"Winamp v1.x\": 2; flick talks to the first: close the "
        "other players",
        "another player window: handle 0x6b28, process 43 (C:\\old\\winamp.exe), session 2"};
    row.sent = {kEqualizer};
    row.openAccess = {kQueryLimited, kQueryLimited};
    return row;
}

bool Matches(const std::string& line, const std::string& expected) {
    const std::size_t dots = expected.size() >= 3 && expected.ends_with("...") ? 3 : 0;
    return dots == 0
               ? line == expected
               : line.compare(0, expected.size() - dots, expected, 0, expected.size() - dots) == 0;
}

TEST(CheckWin32, NamesEachCauseAndSendsAsFlickDoes) {
    for (const Row& row :
         {Answered(), Elevated(), WindowsXp(), Denied(), Hung(), NoWindow(), TwoPlayers()}) {
        SCOPED_TRACE(row.name);
        const CheckRecord& record = RunFlickCheckOn(row.system);
        EXPECT_EQ(record.exitCodes, std::vector<UINT>{row.status});
        const std::vector<std::string> lines = Lines(record.output);
        for (const std::string& expected : row.lines) {
            bool found = false;
            for (const std::string& line : lines) {
                found = found || Matches(line, expected);
            }
            EXPECT_TRUE(found) << "no line: " << expected << "\nthe output:\n" << record.output;
        }
        std::vector<PlayerMessage> sent;
        for (const CheckSend& send : record.sends) {
            EXPECT_EQ(send.window, row.system.windows.empty() ? nullptr : kPlayer);
            EXPECT_EQ(send.flags, kAbortIfHung) << "the flags must be SMTO_ABORTIFHUNG alone";
            EXPECT_EQ(send.timeoutMs, kSendBoundMs);
            sent.push_back(send.message);
        }
        if (!row.system.windows.empty()) {
            EXPECT_EQ(sent, row.sent);
        }
        EXPECT_EQ(record.openAccess, row.openAccess);
        EXPECT_EQ(record.openHandles, 0) << "a process or token handle was left open";
        ASSERT_FALSE(record.lookupsMade.empty());
        EXPECT_EQ(record.lookupsMade[0], kPlayerWindowClass);
    }
}

// The calls Windows added after XP are asked for by name, in KERNEL32 and
// NTDLL, never imported; flick-check starts and reports without them.
TEST(CheckWin32, LooksUpTheCallsOfLaterWindowsByName) {
    const CheckRecord& record = RunFlickCheckOn(OnePlayer("flick-check.exe"));
    EXPECT_EQ(record.lookedUp, (std::vector<std::string>{"kernel32!QueryFullProcessImageNameA",
                                                         "ntdll!wine_get_version"}));
    EXPECT_TRUE(record.sends.empty()) << "with no command flick-check only looks";
    EXPECT_EQ(record.exitCodes, std::vector<UINT>{0});
}

}  // namespace
