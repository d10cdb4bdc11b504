// The host side of the end-to-end tests: starting the stand-in player and
// the launcher under Wine, reading what the player logged. The Windows
// programs come from two build folders named by the test's environment:
// FLICK_E2E_FLICK_BUILD (flick.exe, launcher.exe) and FLICK_E2E_PLAYER_BUILD
// (standin-player.exe). WINEPREFIX names the prefix, which one wineserver
// serves for the whole suite.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/player_messages.h"

// A running stand-in player and the files it writes. It is started when
// the handle is made and ended, its folder removed, when the handle goes:
// at the end of the test's scope, also on a failed assertion.
struct Player {
    // Checks the environment first (CheckEnvironment), then starts the
    // player with these extra options (--hang, --die-after N, ...) and waits
    // until its window exists. The player also ends by itself after limitMs.
    explicit Player(const std::vector<std::string>& options, unsigned limitMs = 300000);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    std::string failure;  // why the player is not running; empty once its window exists
    pid_t pid = -1;
    std::string folder;  // host path of a fresh folder for its log and state
    std::string logPath;
    std::string statePath;
};

// Every message logged so far, in order. The player logs whether each came
// by send or by post: a posted message, or a line that cannot be read, fails
// the test that reads the log.
std::vector<player_messages::PlayerMessage> LoggedMessages(const Player& player);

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

struct LaunchOptions {
    CodePage codePage = CodePage::kWestern1252;
    unsigned count = 1;        // runs started at once
    unsigned boundMs = 30000;  // how long each may take, counted from the first start
};

// Runs flick.exe `count` times at once with exactly these command-line
// bytes, through the launcher, and waits for all of them.
LaunchResult LaunchFlick(const std::string& commandLine, const LaunchOptions& options = {});

// How one run of flick-check.exe ended: its exit status and its lines.
struct CheckRun {
    std::string failure;  // empty when it ran and ended by itself
    int status = -1;
    std::uint64_t ms = 0;
    std::vector<std::string> lines;  // its standard output, without the line ends
};

// Runs flick-check.exe of FLICK_E2E_FLICK_BUILD under Wine, with the command
// as its one argument (none when empty), and waits for it within boundMs.
CheckRun RunFlickCheck(const std::string& command, unsigned boundMs = 30000);

// The problem with the environment, if any: a missing variable or program.
std::string CheckEnvironment();
