// Starts a program with an exact raw command line, the bytes given and no
// other, and reports how each run ended. A shell, or Wine started from one,
// builds the command line itself; only CreateProcessA with the bytes reaches
// a leading blank, a missing program name, an unclosed quote or bytes above
// 127.
//
//   launcher [--count N] [--bound-ms N] PROGRAM (--hex HEX | --file FILE)
//
// PROGRAM goes as the application name, the bytes as the command line. With
// --count N, N copies are started at once, then waited for together. On
// standard output, first, before any run is started:
//   starting <N>
// then one line per run that was started, in start order:
//   exit <status> ms <milliseconds from start to end>
//   timeout ms <bound>       (the run was ended by the launcher)
// and last, when a run could not be started, for it and those after it:
//   unstarted <count> error <the last error of CreateProcessA>
// A start that fails gives no process, so that one start is made again, a
// few times; a run that was started is never started again, nor ended
// early because a later one failed: the runs reported are exactly the runs
// that ran. The launcher exits 0 when every run was started and ended by
// itself, 1 when one had to be ended, 2 when one could not be started or
// the arguments are wrong.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/start_retries.h"

namespace {

struct Options {
    const char* program = nullptr;
    std::string commandLine;
    unsigned long count = 1;
    DWORD boundMs = 30000;
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool DecodeHex(const char* hex, std::string& bytes) {
    const std::size_t length = std::strlen(hex);
    if (length % 2 != 0) {
        return false;
    }
    for (std::size_t k = 0; k < length; k += 2) {
        const int high = HexDigit(hex[k]);
        const int low = HexDigit(hex[k + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return true;
}

bool ReadFileBytes(const char* path, std::string& bytes) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return false;
    }
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.append(buffer, got);
    }
    std::fclose(file);
    return true;
}

bool ReadOptions(int argc, char** argv, Options& options) {
    bool haveLine = false;
    for (int k = 1; k < argc; ++k) {
        const char* option = argv[k];
        const char* value = k + 1 < argc ? argv[k + 1] : nullptr;
        if (std::strcmp(option, "--count") == 0 && value != nullptr) {
            options.count = std::strtoul(value, nullptr, 10);
            ++k;
        } else if (std::strcmp(option, "--bound-ms") == 0 && value != nullptr) {
            options.boundMs = static_cast<DWORD>(std::strtoul(value, nullptr, 10));
            ++k;
        } else if (std::strcmp(option, "--hex") == 0 && value != nullptr) {
            haveLine = DecodeHex(value, options.commandLine);
            ++k;
        } else if (std::strcmp(option, "--file") == 0 && value != nullptr) {
            haveLine = ReadFileBytes(value, options.commandLine);
            ++k;
        } else if (options.program == nullptr && option[0] != '-') {
            options.program = option;
        } else {
            return false;
        }
    }
    // A NUL would end the command line early without anyone noticing.
    return options.program != nullptr && haveLine && options.count >= 1 &&
           options.commandLine.find('\0') == std::string::npos;
}

struct Run {
    PROCESS_INFORMATION process{};
    ULONGLONG startMs = 0;
    ULONGLONG endMs = 0;
    bool ended = false;
};

// A run's start is tried kStartAttempts times before the batch is cut
// short there.
bool StartRun(const Options& options, Run& run, DWORD& error) {
    for (int attempt = 1; attempt <= kStartAttempts; ++attempt) {
        // CreateProcessA may write into the command line; each try gets its own copy.
        std::vector<char> line(options.commandLine.begin(), options.commandLine.end());
        line.push_back('\0');
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        run.startMs = GetTickCount64();
        if (CreateProcessA(options.program, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           nullptr, &startup, &run.process)) {
            CloseHandle(run.process.hThread);
            return true;
        }
        error = GetLastError();
        std::fprintf(stderr, "launcher: cannot start %s (error %lu), try %d of %d\n",
                     options.program, static_cast<unsigned long>(error), attempt, kStartAttempts);
        if (attempt < kStartAttempts) {
            Sleep(kStartRetryPauseMs);
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ReadOptions(argc, argv, options)) {
        std::fputs("usage: launcher [--count N] [--bound-ms N] PROGRAM (--hex HEX | --file FILE)\n",
                   stderr);
        return 2;
    }

    std::printf("starting %lu\n", options.count);
    std::fflush(stdout);
    std::vector<Run> runs(options.count);
    unsigned long started = 0;
    DWORD startError = 0;
    for (Run& run : runs) {
        if (!StartRun(options, run, startError)) {
            break;
        }
        ++started;
    }
    runs.resize(started);
    if (runs.empty()) {
        std::printf("unstarted %lu error %lu\n", options.count,
                    static_cast<unsigned long>(startError));
        return 2;
    }

    // Each run's end time is taken as soon as it ends, by polling all of
    // them; WaitForMultipleObjects is limited to 64 handles.
    const ULONGLONG deadline = runs.front().startMs + options.boundMs;
    std::size_t open = runs.size();
    while (open > 0 && GetTickCount64() < deadline) {
        for (Run& run : runs) {
            if (!run.ended && WaitForSingleObject(run.process.hProcess, 0) == WAIT_OBJECT_0) {
                run.ended = true;
                run.endMs = GetTickCount64();
                --open;
            }
        }
        if (open > 0) {
            Sleep(1);
        }
    }

    int status = 0;
    for (Run& run : runs) {
        if (!run.ended) {
            TerminateProcess(run.process.hProcess, 1);
            WaitForSingleObject(run.process.hProcess, INFINITE);
            std::printf("timeout ms %lu\n", static_cast<unsigned long>(options.boundMs));
            status = 1;
        } else {
            DWORD exitCode = 0;
            GetExitCodeProcess(run.process.hProcess, &exitCode);
            std::printf("exit %lu ms %llu\n", static_cast<unsigned long>(exitCode),
                        static_cast<unsigned long long>(run.endMs - run.startMs));
        }
        CloseHandle(run.process.hProcess);
    }
    if (started < options.count) {
        std::printf("unstarted %lu error %lu\n", options.count - started,
                    static_cast<unsigned long>(startError));
        status = 2;
    }
    std::fflush(stdout);
    return status;
}
