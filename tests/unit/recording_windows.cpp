#include "tests/unit/recording_windows.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" void WinMainCRTStartup();

// The entry point takes the module's base from the linker's symbol.
extern "C" IMAGE_DOS_HEADER __ImageBase;
IMAGE_DOS_HEADER __ImageBase{};

namespace {

struct Recorder {
    Win32Answers answers;
    Win32Record record;
    std::jmp_buf exit{};
    bool exitArmed = false;  // EntryPointReturned is running the entry point
    unsigned startCalls = 0;
    unsigned started = 0;
    DWORD lastError = 0;
    ULONGLONG clockMs = 0;
};

Recorder& TheRecorder() {
    static Recorder recorder;
    return recorder;
}

std::optional<std::string> TextOrEmpty(LPCSTR text) {
    return text == nullptr ? std::nullopt : std::optional<std::string>(text);
}

}  // namespace

void PrintTo(Win32Function function, std::ostream* out) {
    static const char* const kNames[] = {"GetCommandLineA",
                                         "IsDBCSLeadByte",
                                         "FindWindowA",
                                         "SendMessageTimeoutA",
                                         "ExitProcess",
                                         "CreateProcessA",
                                         "GetLastError",
                                         "CloseHandle",
                                         "WaitForSingleObject",
                                         "GetExitCodeProcess",
                                         "TerminateProcess",
                                         "GetTickCount64",
                                         "Sleep"};
    *out << kNames[static_cast<std::size_t>(function)];
}

void StartWin32Recording(const Win32Answers& answers) {
    Recorder& recorder = TheRecorder();
    recorder.answers = answers;
    recorder.record = Win32Record{};
    recorder.startCalls = recorder.started = 0;
    recorder.lastError = 0;
    recorder.clockMs = 0;
}

HANDLE ProcessHandle(unsigned n) {
    return reinterpret_cast<HANDLE>(std::uintptr_t{0x10000} + n);
}

HANDLE ThreadHandle(unsigned n) {
    return reinterpret_cast<HANDLE>(std::uintptr_t{0x20000} + n);
}

const Win32Record& RecordedWin32Calls() {
    return TheRecorder().record;
}

bool EntryPointReturned() {
    TheRecorder().exitArmed = true;
    if (setjmp(TheRecorder().exit) == 0) {
        WinMainCRTStartup();
        TheRecorder().exitArmed = false;
        return true;
    }
    TheRecorder().exitArmed = false;
    return false;
}

LPSTR WINAPI GetCommandLineA() {
    TheRecorder().record.order.push_back(Win32Function::kGetCommandLineA);
    // The command line is the process's and is never written to; the
    // platform hands it out as LPSTR all the same.
    return const_cast<LPSTR>(TheRecorder().answers.commandLine);
}

BOOL WINAPI IsDBCSLeadByte(BYTE TestChar) {
    Recorder& recorder = TheRecorder();
    recorder.record.order.push_back(Win32Function::kIsDBCSLeadByte);
    recorder.record.leadByteQuestions.push_back(TestChar);
    return recorder.answers.isLeadByte != nullptr && recorder.answers.isLeadByte(TestChar) ? TRUE
                                                                                           : FALSE;
}

void WINAPI ExitProcess(UINT uExitCode) {
    Recorder& recorder = TheRecorder();
    recorder.record.order.push_back(Win32Function::kExitProcess);
    recorder.record.exitCodes.push_back(uExitCode);
    if (!recorder.exitArmed) {
        std::fputs("ExitProcess called outside EntryPointReturned\n", stderr);
        std::abort();
    }
    std::longjmp(recorder.exit, 1);
}

HWND WINAPI FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName) {
    Recorder& recorder = TheRecorder();
    recorder.record.order.push_back(Win32Function::kFindWindowA);
    recorder.record.lookups.push_back(
        RecordedLookup{TextOrEmpty(lpClassName), TextOrEmpty(lpWindowName)});
    return recorder.answers.playerWindow;
}

LRESULT WINAPI SendMessageTimeoutA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT fuFlags,
                                   UINT uTimeout, PDWORD_PTR lpdwResult) {
    Recorder& recorder = TheRecorder();
    recorder.record.order.push_back(Win32Function::kSendMessageTimeoutA);
    // WPARAM and LPARAM widen to the message's 64-bit words as they are:
    // what matters is the value the platform's own types carry.
    recorder.record.sends.push_back(
        RecordedSend{hWnd, player_messages::PlayerMessage{Msg, wParam, lParam}, fuFlags, uTimeout});
    if (lpdwResult != nullptr) {
        *lpdwResult = 0;  // as the platform writes the result, where one is asked for
    }
    return recorder.answers.sendResult;
}

BOOL WINAPI CreateProcessA(LPCSTR, LPSTR lpCommandLine, LPSECURITY_ATTRIBUTES,
                           LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID, LPCSTR, LPSTARTUPINFOA,
                           LPPROCESS_INFORMATION lpProcessInformation) {
    Recorder& recorder = TheRecorder();
    recorder.record.order.push_back(Win32Function::kCreateProcessA);
    recorder.record.startCommandLines.emplace_back(lpCommandLine);
    const unsigned call = ++recorder.startCalls;
    const Win32Answers& answers = recorder.answers;
    if (answers.startFailsFrom != 0 && call >= answers.startFailsFrom &&
        call - answers.startFailsFrom < answers.startFailsFor) {
        recorder.lastError = answers.startError;
        return FALSE;
    }
    const unsigned n = ++recorder.started;
    *lpProcessInformation = PROCESS_INFORMATION{ProcessHandle(n), ThreadHandle(n), 0, 0};
    return TRUE;
}

DWORD WINAPI GetLastError() {
    TheRecorder().record.order.push_back(Win32Function::kGetLastError);
    return TheRecorder().lastError;
}

BOOL WINAPI CloseHandle(HANDLE hObject) {
    TheRecorder().record.order.push_back(Win32Function::kCloseHandle);
    TheRecorder().record.closedHandles.push_back(hObject);
    return TRUE;
}

DWORD WINAPI WaitForSingleObject(HANDLE, DWORD) {
    TheRecorder().record.order.push_back(Win32Function::kWaitForSingleObject);
    return WAIT_OBJECT_0;
}

BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, DWORD* lpExitCode) {
    TheRecorder().record.order.push_back(Win32Function::kGetExitCodeProcess);
    *lpExitCode = static_cast<DWORD>(100 + (reinterpret_cast<std::uintptr_t>(hProcess) -
                                            reinterpret_cast<std::uintptr_t>(ProcessHandle(0))));
    return TRUE;
}

BOOL WINAPI TerminateProcess(HANDLE, UINT) {
    TheRecorder().record.order.push_back(Win32Function::kTerminateProcess);
    return TRUE;
}

ULONGLONG WINAPI GetTickCount64() {
    TheRecorder().record.order.push_back(Win32Function::kGetTickCount64);
    return TheRecorder().clockMs;
}

void WINAPI Sleep(DWORD dwMilliseconds) {
    Recorder& recorder = TheRecorder();
    recorder.record.order.push_back(Win32Function::kSleep);
    recorder.record.sleeps.push_back(dwMilliseconds);
    recorder.clockMs += dwMilliseconds;
}
