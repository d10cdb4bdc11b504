// The calls of the stand-in windows.h, recorded in order for the platform
// tests to read back, and answered as the test says. Linked with the
// Windows platform files (remote/*_win32.cpp) in place of KERNEL32 and USER32.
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
};

// What the calls answer.
struct Win32Answers {
    const char* commandLine = "";            // GetCommandLineA
    bool (*isLeadByte)(unsigned char) = {};  // IsDBCSLeadByte; none: no byte is one
    HWND playerWindow = nullptr;             // FindWindowA
    LRESULT sendResult = 1;  // SendMessageTimeoutA: 0 for a failed or timed-out send
};

// Starts a fresh record; the calls answer with `answers` until the next one.
void StartWin32Recording(const Win32Answers& answers);
const Win32Record& RecordedWin32Calls();

// Runs the program's entry point, WinMainCRTStartup, as Windows starts the
// process: until it calls ExitProcess, which comes back here. True when the
// entry point returned instead, which on Windows ends only its thread.
bool EntryPointReturned();
