// A small Windows in memory for flick-check's platform files
// (check/*_win32.cpp), built on the host against the stand-in windows.h: the
// windows of the player's class and their processes, each process's
// integrity level as its token gives it (or a Windows before Vista, or
// access denied), what each send answers and how long it takes, and whether
// Wine's calls are there. It records every send, every OpenProcess, every
// name looked up at run time, the standard output and the exit status.
// Linked in place of KERNEL32, USER32 and ADVAPI32.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/player_messages.h"

struct CheckProcess {
    DWORD id;
    DWORD session;
    std::string path;
    // OpenProcess answers only for the access rights listed.
    std::vector<DWORD> openable = {0x1000, 0x0400};
    enum Token : std::uint8_t { kLevel, kNoLevels, kTokenDenied } token = kLevel;
    DWORD level = 0x2000;  // the label's RID
};

struct CheckWindow {
    HWND handle;
    DWORD processId;
};

struct CheckSendAnswer {
    LRESULT result;  // 0: failed or timed out
    DWORD error;     // GetLastError after a failed send
    DWORD ms;        // how far the tick count moves during the send
};

struct CheckSystem {
    const char* commandLine = "flick-check.exe";
    std::vector<CheckWindow> windows;  // in the order FindWindowExA gives them
    std::vector<CheckProcess> processes = {{1, 1, "C:\\flick\\flick-check.exe"}};  // own first
    std::vector<CheckSendAnswer> sendAnswers;  // one a send; past the list: answered in 1 ms
    bool hasQueryFullProcessImageName = true;  // Vista on
    const char* wineVersion = nullptr;         // wine_get_version; none: not Wine
    const char* winePrefix = nullptr;          // WINEPREFIX; none: not set
};

struct CheckSend {
    HWND window;
    player_messages::PlayerMessage message;
    UINT flags;
    UINT timeoutMs;
};

struct CheckRecord {
    std::vector<CheckSend> sends;
    std::vector<DWORD> openAccess;         // OpenProcess's rights, in order
    std::vector<std::string> lookedUp;     // module!name of every GetProcAddress
    std::vector<std::string> lookupsMade;  // FindWindowA and FindWindowExA class names
    std::string output;                    // every byte written to standard output
    std::vector<UINT> exitCodes;
    int openHandles = 0;  // process and token handles opened and not closed
};

// Runs flick-check's entry point on this system until it calls ExitProcess.
const CheckRecord& RunFlickCheckOn(const CheckSystem& system);
