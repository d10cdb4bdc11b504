// The host side of the end-to-end tests: starting the stand-in player and
// the launcher under Wine, reading what the player logged. The Windows
// programs come from two build folders named by the test's environment:
// FLICK_E2E_FLICK_BUILD (flick.exe, launcher.exe) and FLICK_E2E_PLAYER_BUILD
// (standin-player.exe). WINEPREFIX names the prefix, which one wineserver
// serves for the whole suite.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// One message as the stand-in player logged it.
struct Message {
    std::string name;  // WM_COMMAND or WM_USER
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;
    bool bySend = true;

    bool operator==(const Message&) const = default;
};
void PrintTo(const Message& message, std::ostream* out);

Message Command(std::uint16_t identifier, std::int64_t lParam);
Message Request(std::uint64_t value, std::int64_t code);

// A running stand-in player and the files it writes.
struct Player {
    pid_t pid = -1;
    std::string folder;  // host path of a fresh folder for its log and state
    std::string logPath;
    std::string statePath;
};

// Starts the player with the given extra options (--hang, --die-after N) and
// waits until its window exists. The player also ends by itself after
// limitMs. On failure the returned pid is -1.
Player StartPlayer(const std::vector<std::string>& options, unsigned limitMs = 300000);

// Ends the player if it still runs and removes its folder.
void StopPlayer(Player& player);

// Stops the player when the test's scope ends, also on a failed assertion.
struct PlayerStop {
    Player& player;
    ~PlayerStop() { StopPlayer(player); }
};

// Every message logged so far, in order.
std::vector<Message> LoggedMessages(const Player& player);

// How one run of flick.exe ended, as the launcher saw it.
struct RunResult {
    bool ended = false;  // false: the launcher's bound ran out and it ended the run
    std::uint32_t status = 0;
    std::uint64_t ms = 0;
};

// What one launcher call gave: one result per run, in start order, or an
// empty list and a reason.
struct LaunchResult {
    std::vector<RunResult> runs;
    std::string failure;  // empty when the launcher ran and reported
};

// ANSI code pages a run can be made in; Wine takes the code page from the
// locale name in LC_ALL.
enum class CodePage { kWestern1252, kJapanese932 };

// Runs flick.exe `count` times at once with exactly these command-line
// bytes, through the launcher, and waits for all of them (at most boundMs
// each, counted from the first start).
LaunchResult LaunchFlick(const std::string& commandLine, CodePage codePage = CodePage::kWestern1252,
                         unsigned count = 1, unsigned boundMs = 30000);

// The problem with the environment, if any: a missing variable or program.
std::string CheckEnvironment();
