#include "tests/unit/recording_windows.h"

#include <csetjmp>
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
    static const char* const kNames[] = {"GetCommandLineA", "IsDBCSLeadByte", "FindWindowA",
                                         "SendMessageTimeoutA", "ExitProcess"};
    *out << kNames[static_cast<std::size_t>(function)];
}

void StartWin32Recording(const Win32Answers& answers) {
    TheRecorder().answers = answers;
    TheRecorder().record = Win32Record{};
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
