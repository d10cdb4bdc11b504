#include "tests/e2e/wine_session.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using player_messages::kWmCommand;
using player_messages::kWmUser;
using player_messages::PlayerMessage;
using Clock = std::chrono::steady_clock;

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::string FlickBuild() {
    return Environment("FLICK_E2E_FLICK_BUILD");
}

std::string PlayerBuild() {
    return Environment("FLICK_E2E_PLAYER_BUILD");
}

// The prefix maps drive Z: to the host's root.
std::string WindowsPath(const std::string& hostPath) {
    std::string path = "Z:" + fs::absolute(hostPath).string();
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return path;
}

std::string MakeFolder() {
    std::string pattern = (fs::temp_directory_path() / "flick-e2e-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        return std::string();
    }
    return pattern;
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts `wine` with these arguments, the current environment plus the
// given settings, and standard output and error into files (or nowhere).
pid_t SpawnWine(const std::vector<std::string>& arguments, const std::vector<std::string>& settings,
                const std::string& outputPath, const std::string& errorPath) {
    std::vector<char*> argv;
    std::string wine = "wine";
    argv.push_back(wine.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        bool overridden = false;
        for (const std::string& setting : settings) {
            const std::string name = setting.substr(0, setting.find('=') + 1);
            overridden = overridden || variable.compare(0, name.size(), name) == 0;
        }
        if (!overridden) {
            variables.push_back(variable);
        }
    }
    variables.insert(variables.end(), settings.begin(), settings.end());
    std::vector<char*> envp;
    for (std::string& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1,
                                     outputPath.empty() ? "/dev/null" : outputPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2,
                                     errorPath.empty() ? "/dev/null" : errorPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (posix_spawnp(&pid, "wine", &actions, nullptr, argv.data(), envp.data()) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits for the process until the bound; kills it past the bound. Gives
// the exit status, or -1 when it had to be killed.
int WaitBounded(pid_t pid, std::chrono::milliseconds bound) {
    const auto deadline = Clock::now() + bound;
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (Clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

const char* LocaleOf(CodePage codePage) {
    switch (codePage) {
        case CodePage::kWestern1252:
            return "LC_ALL=en_US.UTF-8";
        case CodePage::kJapanese932:
            return "LC_ALL=ja_JP.UTF-8";
    }
    return "LC_ALL=C";
}

}  // namespace

std::string CheckEnvironment() {
    if (Environment("WINEPREFIX").empty()) {
        return "WINEPREFIX is not set";
    }
    if (FlickBuild().empty() || PlayerBuild().empty()) {
        return "FLICK_E2E_FLICK_BUILD and FLICK_E2E_PLAYER_BUILD must name build folders";
    }
    for (const std::string& program :
         {FlickBuild() + "/flick.exe", FlickBuild() + "/launcher.exe",
          FlickBuild() + "/flick-check.exe", PlayerBuild() + "/standin-player.exe"}) {
        if (!fs::exists(program)) {
            return program + " is missing; build it first (scripts/build)";
        }
    }
    return std::string();
}

namespace {

void StopPlayer(Player& player) {
    if (player.pid != -1) {
        kill(player.pid, SIGKILL);
        int status = 0;
        waitpid(player.pid, &status, 0);
        player.pid = -1;
    }
    if (!player.folder.empty()) {
        std::error_code ignored;
        fs::remove_all(player.folder, ignored);
    }
}

}  // namespace

Player::Player(const std::vector<std::string>& options, unsigned limitMs) {
    failure = CheckEnvironment();
    if (!failure.empty()) {
        return;
    }
    folder = MakeFolder();
    if (folder.empty()) {
        failure = "cannot make a temporary folder for the stand-in player";
        return;
    }
    logPath = folder + "/log";
    statePath = folder + "/state";
    std::vector<std::string> arguments = {PlayerBuild() + "/standin-player.exe",
                                          "--log",
                                          WindowsPath(logPath),
                                          "--state",
                                          WindowsPath(statePath),
                                          "--limit-ms",
                                          std::to_string(limitMs)};
    arguments.insert(arguments.end(), options.begin(), options.end());
    pid = SpawnWine(arguments, {}, std::string(), std::string());
    if (pid == -1) {
        failure = "cannot start wine for the stand-in player";
        return;
    }
    // The state file appears once the window exists.
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (!fs::exists(statePath)) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;  // reaped: the pid is no longer the player's
            failure = "the stand-in player ended before its window existed";
            return;
        }
        if (Clock::now() >= deadline) {
            StopPlayer(*this);
            failure = "the stand-in player's window did not appear within 30 s";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

Player::~Player() {
    StopPlayer(*this);
}

std::vector<PlayerMessage> LoggedMessages(const Player& player) {
    std::vector<PlayerMessage> messages;
    std::size_t posted = 0;
    std::string firstPosted;
    std::istringstream lines(ReadWhole(player.logPath));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name;
        PlayerMessage message{0, 0, 0};
        std::string how;
        fields >> name >> message.wParam >> message.lParam >> how;
        message.message = name == "WM_COMMAND" ? kWmCommand : name == "WM_USER" ? kWmUser : 0;
        if (fields.fail() || message.message == 0 || (how != "send" && how != "post")) {
            ADD_FAILURE() << "the player logged a line that cannot be read: " << line;
            continue;
        }
        if (how == "post" && posted++ == 0) {
            firstPosted = line;
        }
        messages.push_back(message);
    }
    if (posted > 0) {
        ADD_FAILURE() << posted << " of the " << messages.size()
                      << " messages logged came by post, not by send; the first: " << firstPosted;
    }
    return messages;
}

namespace {

// One launcher call. `startedNone` tells whether it is certain that no run
// was started: the launcher says "starting" before its first start, and
// "unstarted" for the runs it could not start.
LaunchResult LaunchOnce(const std::string& commandLine, const LaunchOptions& options,
                        bool& startedNone) {
    LaunchResult result;
    startedNone = true;
    const std::string folder = MakeFolder();
    if (folder.empty()) {
        result.failure = "cannot make a temporary folder";
        return result;
    }
    const std::string linePath = folder + "/line";
    std::ofstream(linePath, std::ios::binary) << commandLine;
    const std::vector<std::string> arguments = {FlickBuild() + "/launcher.exe",
                                                "--count",
                                                std::to_string(options.count),
                                                "--bound-ms",
                                                std::to_string(options.boundMs),
                                                WindowsPath(FlickBuild() + "/flick.exe"),
                                                "--file",
                                                WindowsPath(linePath)};
    const pid_t pid =
        SpawnWine(arguments, {LocaleOf(options.codePage)}, folder + "/output", folder + "/errors");
    // Beyond the launcher's own bound, Wine may need time to start it.
    const int status =
        pid == -1 ? -1 : WaitBounded(pid, std::chrono::milliseconds(options.boundMs + 30000));
    std::istringstream lines(ReadWhole(folder + "/output"));
    bool starting = false;
    unsigned long unstarted = 0;
    std::string startError;
    std::string word;
    while (lines >> word) {
        RunResult run;
        std::string ms;
        if (word == "starting") {
            starting = true;
            lines >> word;
            continue;
        }
        if (word == "unstarted") {
            lines >> unstarted >> word >> startError;
            continue;
        }
        if (word == "exit") {
            run.ended = true;
            lines >> run.status >> ms >> run.ms;
        } else if (word == "timeout") {
            lines >> ms >> run.ms;
        } else {
            break;
        }
        result.runs.push_back(run);
    }
    startedNone = !starting || (result.runs.empty() && unstarted == options.count);
    const std::string reported =
        std::to_string(result.runs.size()) + " of " + std::to_string(options.count) + " runs";
    const std::string errors = ReadWhole(folder + "/errors");
    if (pid == -1) {
        result.failure = "cannot start wine";
    } else if (status == -1) {
        result.failure = "the launcher did not end; it reported " + reported;
    } else if (unstarted == options.count) {
        result.failure = "the launcher could not start a run (error " + startError + "): " + errors;
    } else if (unstarted > 0) {
        result.failure = "the launcher started " + reported + " and could not start the other " +
                         std::to_string(unstarted) + " (error " + startError + "); the " +
                         std::to_string(result.runs.size()) +
                         " it started ran once and are not made again: " + errors;
    } else if (result.runs.size() != options.count) {
        result.failure = "the launcher exited " + std::to_string(status) + " and reported " +
                         reported +
                         (starting ? "; it had begun starting runs, which may have sent, so "
                                     "the batch is not made again: "
                                   : ": ") +
                         errors;
    } else if (!errors.empty()) {
        // Every run started, some after a failed start that the launcher made again.
        std::fprintf(stderr, "note: %s", errors.c_str());
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return result;
}

}  // namespace

LaunchResult LaunchFlick(const std::string& commandLine, const LaunchOptions& options) {
    // Now and then Wine fails to start a process (CreateProcessA gives
    // ERROR_INTERNAL_ERROR, or the launcher ends before it reports anything).
    // The launcher tries each failed start of a run again itself; here a
    // launch is made again only when it is certain that none of its runs
    // was started. Once one was, it may have sent, and a second launch would
    // send its messages again: a partial batch is reported as it is.
    constexpr int kAttempts = 3;
    LaunchResult result;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        bool startedNone = false;
        result = LaunchOnce(commandLine, options, startedNone);
        if (result.failure.empty() || !startedNone) {
            break;
        }
        std::fprintf(stderr, "note: launch %d of %d started no run: %s\n", attempt, kAttempts,
                     result.failure.c_str());
    }
    return result;
}

CheckRun RunFlickCheck(const std::string& command, unsigned boundMs) {
    CheckRun run;
    run.failure = CheckEnvironment();
    if (!run.failure.empty()) {
        return run;
    }
    const std::string folder = MakeFolder();
    if (folder.empty()) {
        run.failure = "cannot make a temporary folder";
        return run;
    }
    std::vector<std::string> arguments = {FlickBuild() + "/flick-check.exe"};
    if (!command.empty()) {
        arguments.push_back(command);
    }
    const auto start = Clock::now();
    const pid_t pid = SpawnWine(arguments, {}, folder + "/output", folder + "/errors");
    run.status = pid == -1 ? -1 : WaitBounded(pid, std::chrono::milliseconds(boundMs));
    run.ms = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
    std::istringstream lines(ReadWhole(folder + "/output"));
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        run.lines.push_back(line);
    }
    if (pid == -1) {
        run.failure = "cannot start wine";
    } else if (run.status == -1) {
        run.failure = "flick-check did not end within " + std::to_string(boundMs) +
                      " ms: " + ReadWhole(folder + "/errors");
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return run;
}
