#include "tests/unit/check_windows.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" void mainCRTStartup();

namespace {

struct Machine {
    CheckSystem system;
    CheckRecord record;
    DWORD lastError = 0;
    DWORD ticks = 1000;
    std::jmp_buf exit{};
    bool running = false;
    // Handles are addresses in these, so each is told apart by its kind.
    char processHandles[16] = {};
    char tokenHandles[16] = {};
    char currentProcess = 0;
    char kernel32 = 0;
    char ntdll = 0;
    char output = 0;
};

Machine& TheMachine() {
    static Machine machine;
    return machine;
}

const CheckProcess* ProcessById(DWORD id) {
    for (const CheckProcess& process : TheMachine().system.processes) {
        if (process.id == id) {
            return &process;
        }
    }
    return nullptr;
}

// A process handle is processHandles + the process's index; the current
// process's pseudo-handle stands for the first.
const CheckProcess* ProcessByHandle(HANDLE handle, char* base) {
    Machine& m = TheMachine();
    if (handle == &m.currentProcess) {
        return &m.system.processes[0];
    }
    const std::ptrdiff_t index = static_cast<char*>(handle) - base;
    if (index < 0 || static_cast<std::size_t>(index) >= m.system.processes.size()) {
        return nullptr;
    }
    return &m.system.processes[static_cast<std::size_t>(index)];
}

BOOL WINAPI FakeQueryFullProcessImageNameA(HANDLE process, DWORD, LPSTR name, PDWORD size) {
    const CheckProcess* found = ProcessByHandle(process, TheMachine().processHandles);
    if (found == nullptr || found->path.size() + 1 > *size) {
        return FALSE;
    }
    std::memcpy(name, found->path.c_str(), found->path.size() + 1);
    *size = static_cast<DWORD>(found->path.size());
    return TRUE;
}

const char* __cdecl FakeWineGetVersion() {
    return TheMachine().system.wineVersion;
}

// A label SID whose last sub-authority is the process's level.
struct LabelSid {
    UCHAR count = 1;
    DWORD level = 0;
} g_sids[16];

}  // namespace

const CheckRecord& RunFlickCheckOn(const CheckSystem& system) {
    Machine& m = TheMachine();
    m.system = system;
    m.record = CheckRecord{};
    m.lastError = 0;
    m.running = true;
    if (setjmp(m.exit) == 0) {
        mainCRTStartup();
    }
    m.running = false;
    return m.record;
}

extern "C" {

LPSTR WINAPI GetCommandLineA() {
    return const_cast<LPSTR>(TheMachine().system.commandLine);
}

BOOL WINAPI IsDBCSLeadByte(BYTE) {
    return FALSE;
}

void WINAPI ExitProcess(UINT uExitCode) {
    Machine& m = TheMachine();
    m.record.exitCodes.push_back(uExitCode);
    if (!m.running) {
        std::fputs("ExitProcess called outside RunFlickCheckOn\n", stderr);
        std::abort();
    }
    std::longjmp(m.exit, 1);
}

HWND WINAPI FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName) {
    Machine& m = TheMachine();
    m.record.lookupsMade.push_back(lpClassName == nullptr ? "(null)" : lpClassName);
    if (lpWindowName != nullptr || m.system.windows.empty() || lpClassName == nullptr ||
        std::strcmp(lpClassName, player_messages::kPlayerWindowClass) != 0) {
        return nullptr;
    }
    return m.system.windows[0].handle;
}

HWND WINAPI FindWindowExA(HWND hWndParent, HWND hWndChildAfter, LPCSTR lpszClass,
                          LPCSTR lpszWindow) {
    Machine& m = TheMachine();
    m.record.lookupsMade.push_back(lpszClass == nullptr ? "(null)" : lpszClass);
    if (hWndParent != nullptr || lpszWindow != nullptr || lpszClass == nullptr ||
        std::strcmp(lpszClass, player_messages::kPlayerWindowClass) != 0) {
        return nullptr;
    }
    bool after = hWndChildAfter == nullptr;
    for (const CheckWindow& window : m.system.windows) {
        if (after) {
            return window.handle;
        }
        after = window.handle == hWndChildAfter;
    }
    return nullptr;
}

DWORD WINAPI GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
    for (const CheckWindow& window : TheMachine().system.windows) {
        if (window.handle == hWnd) {
            *lpdwProcessId = window.processId;
            return 7;
        }
    }
    *lpdwProcessId = 0;
    return 0;
}

LRESULT WINAPI SendMessageTimeoutA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT fuFlags,
                                   UINT uTimeout, PDWORD_PTR) {
    Machine& m = TheMachine();
    const std::size_t index = m.record.sends.size();
    m.record.sends.push_back(
        {hWnd,
         {Msg, static_cast<std::uint64_t>(wParam), static_cast<std::int64_t>(lParam)},
         fuFlags,
         uTimeout});
    const CheckSendAnswer answer = index < m.system.sendAnswers.size() ? m.system.sendAnswers[index]
                                                                       : CheckSendAnswer{1, 0, 1};
    m.ticks += answer.ms;
    if (answer.result == 0) {
        m.lastError = answer.error;
    }
    return answer.result;
}

HANDLE WINAPI GetStdHandle(DWORD nStdHandle) {
    return nStdHandle == STD_OUTPUT_HANDLE ? &TheMachine().output : nullptr;
}

BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                      LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED) {
    Machine& m = TheMachine();
    if (hFile != &m.output) {
        return FALSE;
    }
    m.record.output.append(static_cast<const char*>(lpBuffer), nNumberOfBytesToWrite);
    *lpNumberOfBytesWritten = nNumberOfBytesToWrite;
    return TRUE;
}

DWORD WINAPI GetLastError() {
    return TheMachine().lastError;
}

void WINAPI SetLastError(DWORD dwErrCode) {
    TheMachine().lastError = dwErrCode;
}

DWORD WINAPI GetTickCount() {
    return TheMachine().ticks;
}

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName) {
    Machine& m = TheMachine();
    if (std::strcmp(lpModuleName, "kernel32.dll") == 0) {
        return reinterpret_cast<HMODULE>(&m.kernel32);
    }
    if (std::strcmp(lpModuleName, "ntdll.dll") == 0) {
        return reinterpret_cast<HMODULE>(&m.ntdll);
    }
    return nullptr;
}

FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
    Machine& m = TheMachine();
    const bool kernel32 = hModule == reinterpret_cast<HMODULE>(&m.kernel32);
    const bool ntdll = hModule == reinterpret_cast<HMODULE>(&m.ntdll);
    m.record.lookedUp.push_back(std::string(kernel32 ? "kernel32"
                                            : ntdll  ? "ntdll"
                                                     : "?") +
                                "!" + lpProcName);
    if (kernel32 && std::strcmp(lpProcName, "QueryFullProcessImageNameA") == 0 &&
        m.system.hasQueryFullProcessImageName) {
        return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(FakeQueryFullProcessImageNameA));
    }
    if (ntdll && std::strcmp(lpProcName, "wine_get_version") == 0 &&
        m.system.wineVersion != nullptr) {
        return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(FakeWineGetVersion));
    }
    return nullptr;
}

HANDLE WINAPI OpenProcess(DWORD dwDesiredAccess, BOOL, DWORD dwProcessId) {
    Machine& m = TheMachine();
    m.record.openAccess.push_back(dwDesiredAccess);
    const CheckProcess* process = ProcessById(dwProcessId);
    if (process == nullptr) {
        m.lastError = 87;
        return nullptr;
    }
    for (DWORD access : process->openable) {
        if (access == dwDesiredAccess) {
            ++m.record.openHandles;
            return m.processHandles + (process - m.system.processes.data());
        }
    }
    m.lastError = 5;
    return nullptr;
}

BOOL WINAPI CloseHandle(HANDLE) {
    --TheMachine().record.openHandles;
    return TRUE;
}

HANDLE WINAPI GetCurrentProcess() {
    return &TheMachine().currentProcess;
}

DWORD WINAPI GetCurrentProcessId() {
    return TheMachine().system.processes[0].id;
}

BOOL WINAPI ProcessIdToSessionId(DWORD dwProcessId, DWORD* pSessionId) {
    const CheckProcess* process = ProcessById(dwProcessId);
    if (process == nullptr) {
        return FALSE;
    }
    *pSessionId = process->session;
    return TRUE;
}

DWORD WINAPI GetEnvironmentVariableA(LPCSTR lpName, LPSTR lpBuffer, DWORD nSize) {
    const char* prefix = TheMachine().system.winePrefix;
    if (std::strcmp(lpName, "WINEPREFIX") != 0 || prefix == nullptr) {
        return 0;
    }
    const std::size_t length = std::strlen(prefix);
    if (length + 1 > nSize) {
        return static_cast<DWORD>(length + 1);
    }
    std::memcpy(lpBuffer, prefix, length + 1);
    return static_cast<DWORD>(length);
}

BOOL WINAPI OpenProcessToken(HANDLE ProcessHandle, DWORD DesiredAccess, HANDLE* TokenHandle) {
    Machine& m = TheMachine();
    const CheckProcess* process = ProcessByHandle(ProcessHandle, m.processHandles);
    if (process == nullptr || DesiredAccess != 0x0008 ||
        process->token == CheckProcess::kTokenDenied) {
        m.lastError = 5;
        return FALSE;
    }
    ++m.record.openHandles;
    *TokenHandle = m.tokenHandles + (process - m.system.processes.data());
    return TRUE;
}

BOOL WINAPI GetTokenInformation(HANDLE TokenHandle, TOKEN_INFORMATION_CLASS TokenInformationClass,
                                void* TokenInformation, DWORD TokenInformationLength,
                                PDWORD ReturnLength) {
    Machine& m = TheMachine();
    const CheckProcess* process = ProcessByHandle(TokenHandle, m.tokenHandles);
    constexpr int kTokenIntegrityLevel = 25;  // as documented
    if (process == nullptr || static_cast<int>(TokenInformationClass) != kTokenIntegrityLevel ||
        process->token == CheckProcess::kNoLevels) {
        m.lastError = 87;  // ERROR_INVALID_PARAMETER: a class this Windows does not know
        return FALSE;
    }
    *ReturnLength = sizeof(SID_AND_ATTRIBUTES);
    if (TokenInformationLength < sizeof(SID_AND_ATTRIBUTES)) {
        m.lastError = 122;  // ERROR_INSUFFICIENT_BUFFER
        return FALSE;
    }
    LabelSid& sid = g_sids[process - m.system.processes.data()];
    sid.level = process->level;
    SID_AND_ATTRIBUTES label{&sid, 0x20};  // SE_GROUP_INTEGRITY
    std::memcpy(TokenInformation, &label, sizeof label);
    return TRUE;
}

PUCHAR WINAPI GetSidSubAuthorityCount(PSID pSid) {
    return &static_cast<LabelSid*>(pSid)->count;
}

PDWORD WINAPI GetSidSubAuthority(PSID pSid, DWORD nSubAuthority) {
    return nSubAuthority == 0 ? &static_cast<LabelSid*>(pSid)->level : nullptr;
}

BOOL WINAPI GetUserNameA(LPSTR lpBuffer, LPDWORD pcbBuffer) {
    constexpr char kUser[] = "alice";
    if (*pcbBuffer < sizeof kUser) {
        return FALSE;
    }
    std::memcpy(lpBuffer, kUser, sizeof kUser);
    *pcbBuffer = sizeof kUser;
    return TRUE;
}

}  // extern "C"
