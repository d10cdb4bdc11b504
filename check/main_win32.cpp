// flick-check: what flick does for a command, and why nothing may happen.
// Started with the command a binding gives flick (everything after its own
// name, read by flick's rule), it looks the player up as flick does, runs
// the same command table through a player link that reports each send, and
// prints one fact a line: the command and what flick sends for it, the
// player window (handle, process, program, session; how many there are),
// the integrity levels, Wine's version and prefix, each send's result, and a
// verdict. With no command it only looks and sends nothing.
//
//   flick-check [COMMAND]
//
// Exit status: 0 the player window was found and every send was answered
// (none, for no command or a letter that is none); 1 no window of the
// player's class exists; 2 a send failed or timed out. Each send waits at
// most 5 s, as flick's do, so a run never hangs its caller.
//
// Like flick it carries no C runtime. Calls that Windows added after XP
// (QueryFullProcessImageNameA, PROCESS_QUERY_LIMITED_INFORMATION, the
// token's integrity level) are looked up or tried at run time, with a
// fallback, so the program starts wherever flick does.
#include <windows.h>

#include "check/console_win32.h"
#include "check/diagnosis.h"
#include "check/line_text.h"
#include "check/report_link.h"
#include "intake/command_text.h"
#include "remote/dispatch.h"
#include "remote/player_protocol.h"

namespace {

// Before Vista only PROCESS_QUERY_INFORMATION exists, which an elevated
// process refuses to a lower one.
constexpr DWORD kQueryLimitedInformation = 0x1000;  // PROCESS_QUERY_LIMITED_INFORMATION
constexpr DWORD kQueryInformation = 0x0400;         // PROCESS_QUERY_INFORMATION
constexpr DWORD kTokenQuery = 0x0008;               // TOKEN_QUERY
// TOKEN_INFORMATION_CLASS's TokenIntegrityLevel, from Vista on; an older
// Windows refuses the class with ERROR_INVALID_PARAMETER.
constexpr int kTokenIntegrityLevel = 25;
constexpr DWORD kErrorInvalidParameter = 87;
// Windows of the player's class counted at most; flick talks to the first.
constexpr unsigned kWindowsCounted = 16;

using QueryFullProcessImageNameFunction = BOOL(WINAPI*)(HANDLE, DWORD, LPSTR, PDWORD);
using WineGetVersionFunction = const char*(__cdecl*)();

template <typename Function>
Function LookUp(const char* module, const char* name) {
    const HMODULE handle = GetModuleHandleA(module);
    if (handle == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(handle, name)));
}

bool IsAnsiLeadByte(unsigned char byte) {
    return IsDBCSLeadByte(byte) != FALSE;
}

void Print(const char* text) {
    Line line;
    StartLine(line);
    Append(line, text);
    PrintLine(line);
}

// ---- the command -----------------------------------------------------------

void AppendGroup(Line& line, const MessageGroup& group) {
    if (group.count != 1) {
        AppendUnsigned(line, group.count);
        Append(line, " x ");
    }
    Append(line, DescribeMessage(group.message, group.wParam));
    Append(line, group.message == kRequestMessage ? " (WM_USER, wParam " : " (WM_COMMAND ");
    AppendUnsigned(line, group.wParam);
    if (group.message == kRequestMessage && static_cast<std::int32_t>(group.wParam) < 0) {
        Append(line, " = ");
        AppendDecimal(line, static_cast<std::int32_t>(group.wParam));
    }
    Append(line, ", lParam ");
    AppendDecimal(line, group.lParam);
    Append(line, ")");
}

// What flick does with the letter and argument, by running the command
// table with sends that are only planned.
void PlanCommand(SendReport& plan, unsigned char letter, std::int32_t argument) {
    StartReport(plan, nullptr, false, 0);
    DispatchCommand(letter, argument, &plan);
}

void ReportCommand(const char* commandText, const Command& command, const SendReport& plan) {
    Line line;
    StartLine(line);
    if (command.letter == 0) {
        Print("command: none given; flick-check only looks, and sends nothing");
        return;
    }
    Append(line, "command \"");
    Append(line, commandText);
    Append(line, "\": ");
    if (plan.plan.total == 0) {
        // A letter with a row sends something for some argument.
        SendReport other;
        PlanCommand(other, command.letter, 1);
        if (other.plan.total > 0) {
            Append(line, "a volume change of no steps, so flick sends nothing");
        } else {
            Append(line, "no command (letters are exact and lowercase), so flick sends nothing");
            if (command.letter >= 'A' && command.letter <= 'Z') {
                const unsigned char lower = static_cast<unsigned char>(command.letter + 32);
                PlanCommand(other, lower, 1);
                if (other.plan.total > 0) {
                    const char suggestion[] = {static_cast<char>(lower), 0};
                    Append(line, "; did you mean ");
                    Append(line, suggestion);
                    Append(line, "?");
                }
            }
        }
        PrintLine(line);
    } else {
        Append(line, "flick sends ");
        for (std::uint32_t i = 0; i < plan.plan.groupCount; ++i) {
            Append(line, i == 0 ? "" : ", then ");
            AppendGroup(line, plan.plan.groups[i]);
        }
        if (plan.plan.moreGroups) {
            Append(line, ", and more");
        }
        Append(line, "; ");
        AppendUnsigned(line, plan.plan.total);
        Append(line, plan.plan.total == 1 ? " message" : " messages");
        PrintLine(line);
    }
    if (ArgumentWraps(commandText)) {
        StartLine(line);
        Append(line, "number: it does not fit in 32 bits, and flick reads it as ");
        AppendDecimal(line, command.argument);
        PrintLine(line);
    }
}

// ---- the player window and its process ---------------------------------

struct ProcessFacts {
    DWORD id;
    bool sessionKnown;
    DWORD session;
    bool pathKnown;
    char path[MAX_PATH];
    Integrity integrity;
};

Integrity ReadIntegrity(HANDLE process) {
    Integrity integrity{IntegrityReading::kDenied, 0};
    if (process == nullptr) {
        return integrity;
    }
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, kTokenQuery, &token)) {
        return integrity;
    }
    // A TOKEN_MANDATORY_LABEL and the SID it points to.
    DWORD label[32];
    DWORD size = 0;
    if (GetTokenInformation(token, static_cast<TOKEN_INFORMATION_CLASS>(kTokenIntegrityLevel),
                            label, sizeof label, &size)) {
        const PSID sid = reinterpret_cast<SID_AND_ATTRIBUTES*>(label)->Sid;
        const UCHAR count = *GetSidSubAuthorityCount(sid);
        if (count > 0) {
            integrity = Integrity{IntegrityReading::kLevel, *GetSidSubAuthority(sid, count - 1u)};
        }
    } else if (GetLastError() == kErrorInvalidParameter) {
        integrity.reading = IntegrityReading::kNoLevels;
    }
    CloseHandle(token);
    return integrity;
}

void ReadProcess(DWORD id, ProcessFacts& facts) {
    facts.id = id;
    facts.sessionKnown = ProcessIdToSessionId(id, &facts.session) != FALSE;
    HANDLE process = OpenProcess(kQueryLimitedInformation, FALSE, id);
    if (process == nullptr) {
        process = OpenProcess(kQueryInformation, FALSE, id);
    }
    facts.pathKnown = false;
    const auto queryName =
        LookUp<QueryFullProcessImageNameFunction>("kernel32.dll", "QueryFullProcessImageNameA");
    if (process != nullptr && queryName != nullptr) {
        DWORD size = sizeof facts.path;
        facts.pathKnown = queryName(process, 0, facts.path, &size) != FALSE;
    }
    facts.integrity = ReadIntegrity(process);
    if (process != nullptr) {
        CloseHandle(process);
    }
}

void AppendProcess(Line& line, const ProcessFacts& facts) {
    Append(line, "process ");
    AppendUnsigned(line, facts.id);
    Append(line, facts.pathKnown ? " (" : " (program path unknown");
    if (facts.pathKnown) {
        Append(line, facts.path);
    }
    Append(line, "), session ");
    if (facts.sessionKnown) {
        AppendUnsigned(line, facts.session);
    } else {
        Append(line, "unknown");
    }
}

void ReportNoWindow() {
    Line line;
    StartLine(line);
    Append(line, "player window: none; no window of the class \"");
    Append(line, kPlayerWindowClass);
    Append(line, "\" exists in this session (session ");
    DWORD session = 0;
    if (ProcessIdToSessionId(GetCurrentProcessId(), &session)) {
        AppendUnsigned(line, session);
    } else {
        Append(line, "unknown");
    }
    Append(line, ", user ");
    char user[128];
    DWORD size = sizeof user;
    Append(line, GetUserNameA(user, &size) ? user : "unknown");
    Append(line, ")");
    PrintLine(line);
    Print(
        "what to check: that the player runs, as this user, in this session (not as a service "
        "or another user), and under Wine in this same prefix");
}

// Reports the window flick talks to and the others of its class; gives the
// player process's facts.
void ReportWindows(HWND first, ProcessFacts& player) {
    DWORD id = 0;
    GetWindowThreadProcessId(first, &id);
    ReadProcess(id, player);
    Line line;
    StartLine(line);
    Append(line, "player window: found, handle ");
    AppendHex(line, reinterpret_cast<std::uintptr_t>(first));
    Append(line, ", ");
    AppendProcess(line, player);
    PrintLine(line);

    unsigned count = 0;
    HWND others[kWindowsCounted];
    for (HWND window = FindWindowExA(nullptr, nullptr, kPlayerWindowClass, nullptr);
         window != nullptr && count < kWindowsCounted;
         window = FindWindowExA(nullptr, window, kPlayerWindowClass, nullptr)) {
        others[count++] = window;
    }
    StartLine(line);
    Append(line, "windows of the class \"");
    Append(line, kPlayerWindowClass);
    Append(line, "\": ");
    AppendUnsigned(line, count);
    Append(line, count > 1 ? "; flick talks to the first: close the other players" : "");
    PrintLine(line);
    for (unsigned i = 0; count > 1 && i < count; ++i) {
        if (others[i] == first) {
            continue;
        }
        DWORD otherId = 0;
        GetWindowThreadProcessId(others[i], &otherId);
        ProcessFacts other;
        ReadProcess(otherId, other);
        StartLine(line);
        Append(line, "another player window: handle ");
        AppendHex(line, reinterpret_cast<std::uintptr_t>(others[i]));
        Append(line, ", ");
        AppendProcess(line, other);
        PrintLine(line);
    }
}

void ReportElevation(const Integrity& player) {
    const Integrity own = ReadIntegrity(GetCurrentProcess());
    Line line;
    StartLine(line);
    Append(line, "elevation: ");
    const Elevation elevation = CompareIntegrity(own, player);
    switch (elevation) {
        case Elevation::kSameLevel:
            Append(line,
                   "the player runs at the same integrity level as flick-check, so "
                   "Windows lets the messages through (both ");
            break;
        case Elevation::kPlayerLower:
            Append(line,
                   "the player runs at a lower integrity level than flick-check, and "
                   "Windows lets the messages through (");
            break;
        case Elevation::kPlayerHigher:
            Append(line,
                   "the player runs elevated, at a higher integrity level than "
                   "flick-check, and Windows drops the messages: start both the same way (");
            break;
        case Elevation::kNoLevels:
            Append(line,
                   "cannot tell: this Windows has no integrity levels (before Vista), and "
                   "none keeps messages out");
            PrintLine(line);
            return;
        case Elevation::kCannotTell:
            Append(line,
                   "cannot tell: the player's process or its token could not be read "
                   "(access denied)");
            PrintLine(line);
            return;
    }
    if (elevation != Elevation::kSameLevel) {
        Append(line, "flick-check ");
    }
    Append(line, IntegrityName(own.level));
    Append(line, " ");
    AppendHex(line, own.level);
    if (elevation != Elevation::kSameLevel) {
        Append(line, ", the player ");
        Append(line, IntegrityName(player.level));
        Append(line, " ");
        AppendHex(line, player.level);
    }
    Append(line, ")");
    PrintLine(line);
}

void ReportWine() {
    const auto wineVersion = LookUp<WineGetVersionFunction>("ntdll.dll", "wine_get_version");
    if (wineVersion == nullptr) {
        return;
    }
    Line line;
    StartLine(line);
    Append(line, "Wine: version ");
    Append(line, wineVersion());
    Append(line, ", prefix ");
    char prefix[MAX_PATH];
    const DWORD length = GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof prefix);
    Append(line, length > 0 && length < sizeof prefix
                     ? prefix
                     : "Wine's default (WINEPREFIX is not set: ~/.wine of the user)");
    Append(line, "; the player must run in this same prefix");
    PrintLine(line);
}

// ---- the sends and the verdict -----------------------------------------

void ReportSends(const SendReport& report) {
    Line line;
    StartLine(line);
    Append(line, "sends: ");
    if (report.plan.total == 0) {
        Append(line, "none made");
    } else if (report.window == nullptr) {
        AppendUnsigned(line, report.plan.total);
        Append(line, " made to no window, as flick makes them; none reached a player");
    } else {
        AppendUnsigned(line, report.answered);
        Append(line, " of ");
        AppendUnsigned(line, report.plan.total);
        Append(line, " answered");
        if (report.answered > 0) {
            Append(line, ", the slowest in ");
            AppendMs(line, report.slowestMs);
        }
        if (report.failed > 0) {
            Append(line, "; ");
            AppendUnsigned(line, report.failed);
            Append(line, " failed");
        }
    }
    PrintLine(line);
}

std::uint32_t ReportVerdict(const SendReport& report, const SendReport& plan) {
    Line line;
    StartLine(line);
    Append(line, "verdict: ");
    std::uint32_t status = kStatusAnswered;
    if (report.window == nullptr) {
        Append(line,
               "no player window: flick's messages reach no one; start the player "
               "where flick runs");
        status = kStatusNoPlayerWindow;
    } else if (report.failed > 0) {
        Append(line, "the player did not take every message: see the failed sends above");
        status = kStatusSendFailed;
    } else if (plan.plan.total == 0) {
        Append(line, "the player window is there for flick, and this command sends it nothing");
    } else {
        Append(line, "the player answered every message: flick works from here");
    }
    Append(line, " (exit status ");
    AppendUnsigned(line, status);
    Append(line, ")");
    PrintLine(line);
    return status;
}

std::uint32_t Check(const char* commandText) {
    const Command command = SplitCommand(commandText);
    SendReport plan;
    PlanCommand(plan, command.letter, command.argument);
    ReportCommand(commandText, command, plan);

    // Looked up once, before the letter is examined, as flick does.
    const HWND window = static_cast<HWND>(FindPlayerWindow());
    ProcessFacts player;
    if (window == nullptr) {
        ReportNoWindow();
    } else {
        ReportWindows(window, player);
        ReportElevation(player.integrity);
    }
    ReportWine();

    SendReport report;
    StartReport(report, window, true, plan.plan.total);
    DispatchCommand(command.letter, command.argument, &report);
    FinishSends(report);
    ReportSends(report);
    return ReportVerdict(report, plan);
}

}  // namespace

// Windows enters a 32-bit program with the stack aligned to 4 bytes only.
extern "C" __attribute__((force_align_arg_pointer, noreturn)) void mainCRTStartup() {
    ExitProcess(Check(ReadCommandText(GetCommandLineA(), IsAnsiLeadByte)));
}
