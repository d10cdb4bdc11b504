// The calls of the stand-in windows.h, recorded in order for the platform
// tests to read back, and answered as the test says. Linked with the
// Windows platform files (remote/*_win32.cpp), and the launcher, in place of
// KERNEL32 and USER32.
#pragma once

#include <windows.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/player_messages.h"

enum class Win32Function : std::uint8_t {
    kGetCommandLineA,
    kIsDBCSLeadByte,
    kFindWindowA,
    kSendMessageTimeoutA,
    kExitProcess,
    kCreateProcessA,
    kGetLastError,
    kCloseHandle,
    kWaitForSingleObject,
    kGetExitCodeProcess,
    kTerminateProcess,
    kGetTickCount64,
    kSleep,
};

void PrintTo(Win32Function function, std::ostream* out);

struct RecordedLookup {
    std::optional<std::string> className;   // empty for a null pointer
    std::optional<std::string> windowName;  // empty for a null pointer
};

struct RecordedSend {
    HWND window;
    player_messages::PlayerMessage message;
    UINT flags;
    UINT timeoutMs;
};

struct Win32Record {
    std::vector<Win32Function> order;  // every call, in the order made
    std::vector<BYTE> leadByteQuestions;
    std::vector<RecordedLookup> lookups;
    std::vector<RecordedSend> sends;
    std::vector<UINT> exitCodes;
    std::vector<std::string> startCommandLines;  // CreateProcessA's, each try
    std::vector<HANDLE> closedHandles;
    std::vector<DWORD> sleeps;
};

// What the calls answer.
struct Win32Answers {
    const char* commandLine = "";            // GetCommandLineA
    bool (*isLeadByte)(unsigned char) = {};  // IsDBCSLeadByte; none: no byte is one
    HWND playerWindow = nullptr;             // FindWindowA
    LRESULT sendResult = 1;  // SendMessageTimeoutA: 0 for a failed or timed-out send
    // CreateProcessA, its calls counted from 1: those from startFailsFrom
    // on (0: none), for startFailsFor calls, fail with startError, which
    // GetLastError then gives. The n-th process started has the handles
    // ProcessHandle(n) and ThreadHandle(n), and has ended at once with exit
    // code 100 + n. GetTickCount64 stands still but for what Sleep adds.
    unsigned startFailsFrom = 0;
    unsigned startFailsFor = ~0u;
    DWORD startError = 0;
};

HANDLE ProcessHandle(unsigned n);
HANDLE ThreadHandle(unsigned n);

// Starts a fresh record; the calls answer with `answers` until the next one.
void StartWin32Recording(const Win32Answers& answers);
const Win32Record& RecordedWin32Calls();

// Runs the program's entry point, WinMainCRTStartup, as Windows starts the
// process: until it calls ExitProcess, which comes back here. True when the
// entry point returned instead, which on Windows ends only its thread.
bool EntryPointReturned();
