// The launcher (tools/launcher/launcher.cpp), built on the host against the
// stand-in windows.h, with a process start (CreateProcessA) that fails on
// cue, which Wine cannot do: the report of a batch that only partly
// started. Each start that fails is tried again, five times in all with a
// 50 ms pause between; a run that still cannot start cuts the batch short
// there, and the last line counts it and every run after it. Each row gives
// the calls that fail and the exact report, the tries made and the exit
// status. The processes end at once, and the clock moves only by the
// launcher's pauses, so each run's time is the pauses made after its start.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/recording_windows.h"

// The launcher's main, renamed for this test (tests/unit/CMakeLists.txt).
int LauncherMain(int argc, char** argv);

namespace {

// CreateProcessA's error 1359, ERROR_INTERNAL_ERROR, as Wine gives it.
constexpr DWORD kError = 1359;
constexpr unsigned kAlways = ~0u;

struct BatchCase {
    unsigned count;     // --count
    unsigned failFrom;  // the first CreateProcessA call that fails, from 1; 0: none
    unsigned failFor;   // how many calls fail from there
    std::string report;
    unsigned startCalls;  // CreateProcessA calls made, every try counted
    int status;
};

// The report lines of processes first..last, each having run `ms`.
std::string Exits(unsigned first, unsigned last, unsigned ms) {
    std::string lines;
    for (unsigned n = first; n <= last; ++n) {
        lines += "exit " + std::to_string(100 + n) + " ms " + std::to_string(ms) + "\n";
    }
    return lines;
}

const BatchCase kBatchCases[] = {
    {1, 0, 0, "starting 1\n" + Exits(1, 1, 0), 1, 0},
    {3, 0, 0, "starting 3\n" + Exits(1, 3, 0), 3, 0},
    // From the k-th start on every start fails: k - 1 runs, then the rest
    // unstarted, after five tries of the k-th.
    {1, 1, kAlways, "starting 1\nunstarted 1 error 1359\n", 5, 2},
    {3, 1, kAlways, "starting 3\nunstarted 3 error 1359\n", 5, 2},
    {3, 2, kAlways, "starting 3\n" + Exits(1, 1, 200) + "unstarted 2 error 1359\n", 6, 2},
    {3, 3, kAlways, "starting 3\n" + Exits(1, 2, 200) + "unstarted 1 error 1359\n", 7, 2},
    {3, 4, kAlways, "starting 3\n" + Exits(1, 3, 0), 3, 0},
    {60, 31, kAlways, "starting 60\n" + Exits(1, 30, 200) + "unstarted 30 error 1359\n", 35, 2},
    {60, 60, kAlways, "starting 60\n" + Exits(1, 59, 200) + "unstarted 1 error 1359\n", 64, 2},
    // A start that fails four times starts on its fifth try; the batch goes
    // on, whole.
    {3, 2, 4, "starting 3\n" + Exits(1, 1, 200) + Exits(2, 3, 0), 7, 0},
    {3, 2, 1, "starting 3\n" + Exits(1, 1, 50) + Exits(2, 3, 0), 4, 0},
    // Five failures in a row are the last try of one run.
    {3, 2, 5, "starting 3\n" + Exits(1, 1, 200) + "unstarted 2 error 1359\n", 6, 2},
};

struct Launch {
    int status;
    std::string out;
    std::string err;
};

Launch RunLauncher(std::vector<std::string> args) {
    args.insert(args.begin(), "launcher.exe");
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = LauncherMain(static_cast<int>(args.size()), argv.data());
    Launch launch{status, testing::internal::GetCapturedStdout(), ""};
    launch.err = testing::internal::GetCapturedStderr();
    return launch;
}

unsigned CountOf(const std::string& text, const std::string& part) {
    unsigned count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

TEST(Launcher, ReportsExactlyTheRunsOfABatchThatOnlyPartlyStarted) {
    for (const BatchCase& row : kBatchCases) {
        SCOPED_TRACE("--count " + std::to_string(row.count) + ", starts failing from call " +
                     std::to_string(row.failFrom) + " for " + std::to_string(row.failFor));
        Win32Answers answers;
        answers.startFailsFrom = row.failFrom;
        answers.startFailsFor = row.failFor;
        answers.startError = kError;
        StartWin32Recording(answers);
        const Launch launch =
            RunLauncher({"--count", std::to_string(row.count), "flick.exe", "--hex", "2070"});
        EXPECT_EQ(launch.out, row.report);
        EXPECT_EQ(launch.status, row.status);

        const Win32Record& record = RecordedWin32Calls();
        // Every try starts with the same bytes, a leading blank kept.
        EXPECT_EQ(record.startCommandLines,
                  std::vector<std::string>(row.startCalls, std::string(" p")));
        const unsigned failedCalls = row.startCalls - CountOf(row.report, "exit ");
        EXPECT_EQ(CountOf(launch.err, "cannot start flick.exe (error 1359)"), failedCalls)
            << launch.err;
        // Each run started is waited for and its handles closed, once.
        std::vector<HANDLE> handles;
        for (unsigned n = 1; n <= CountOf(row.report, "exit "); ++n) {
            handles.push_back(ThreadHandle(n));
        }
        for (unsigned n = 1; n <= CountOf(row.report, "exit "); ++n) {
            handles.push_back(ProcessHandle(n));
        }
        EXPECT_EQ(record.closedHandles, handles);
    }
}

}  // namespace
