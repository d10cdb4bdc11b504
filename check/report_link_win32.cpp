// flick-check's player link over USER32: the send flick makes, timed, with
// its result kept in the SendReport that the PlayerWindow points to.
#include <windows.h>

#include "check/console_win32.h"
#include "check/report_link.h"
#include "remote/player_link.h"
#include "remote/player_protocol.h"
#include "remote/player_send_win32.h"

namespace {

SendReport& ReportOf(PlayerWindow window) {
    return *static_cast<SendReport*>(window);
}

void ReportRow(SendReport& report) {
    if (report.rowFirst == 0) {
        return;
    }
    Line line;
    StartLine(line);
    Append(line, report.rowFirst == report.rowLast ? "send " : "sends ");
    AppendUnsigned(line, report.rowFirst);
    if (report.rowLast != report.rowFirst) {
        Append(line, " to ");
        AppendUnsigned(line, report.rowLast);
    }
    Append(line, " of ");
    AppendUnsigned(line, report.planned);
    Append(line, " (");
    Append(line, DescribeMessage(report.rowMessage, report.rowWParam));
    Append(line, "): ");
    Append(line, DescribeOutcome(report.rowOutcome));
    Append(line, " (error ");
    AppendUnsigned(line, report.rowError);
    Append(line, ", the first after ");
    AppendMs(line, report.rowMs);
    Append(line, ")");
    PrintLine(line);
    report.rowFirst = 0;
}

void Send(PlayerWindow window, UINT message, WPARAM wParam, LPARAM lParam) {
    SendReport& report = ReportOf(window);
    AddToPlan(report.plan, message, static_cast<std::uint32_t>(wParam),
              static_cast<std::int32_t>(lParam));
    if (!report.sendForReal) {
        return;
    }
    const HWND player = static_cast<HWND>(report.window);
    SetLastError(0);
    const DWORD start = GetTickCount();
    const bool answered = SendMessageTimeoutA(player, message, wParam, lParam, kSendFlags,
                                              kSendBoundMs, nullptr) != 0;
    const DWORD error = answered ? 0 : GetLastError();
    const DWORD elapsed = GetTickCount() - start;
    const SendOutcome outcome = ClassifySend(answered, error, elapsed, kSendBoundMs);
    if (outcome == SendOutcome::kAnswered) {
        ++report.answered;
        report.slowestMs = elapsed > report.slowestMs ? elapsed : report.slowestMs;
        ReportRow(report);
        return;
    }
    ++report.failed;
    const std::uint32_t index = report.plan.total;
    // Sends to no window all fail alike: the report says so once.
    if (player == nullptr) {
        return;
    }
    if (report.rowFirst != 0 && report.rowOutcome == outcome && report.rowError == error &&
        report.rowMessage == message && report.rowWParam == wParam && report.rowLast + 1 == index) {
        report.rowLast = index;
        return;
    }
    ReportRow(report);
    report.rowFirst = index;
    report.rowLast = index;
    report.rowOutcome = outcome;
    report.rowError = error;
    report.rowMs = elapsed;
    report.rowMessage = message;
    report.rowWParam = static_cast<std::uint32_t>(wParam);
}

}  // namespace

void StartReport(SendReport& report, void* window, bool sendForReal, std::uint32_t planned) {
    report.sendForReal = sendForReal;
    report.planned = planned;
    report.window = window;
    StartPlan(report.plan);
    report.answered = 0;
    report.failed = 0;
    report.slowestMs = 0;
    report.rowFirst = 0;
    report.rowLast = 0;
    report.rowOutcome = SendOutcome::kAnswered;
    report.rowError = 0;
    report.rowMs = 0;
    report.rowMessage = 0;
    report.rowWParam = 0;
}

void FinishSends(SendReport& report) {
    ReportRow(report);
}

PlayerWindow FindPlayerWindow() {
    return FindFirstPlayerWindow();
}

void SendPlayerCommand(PlayerWindow window, std::uint16_t command, std::int32_t lParam) {
    Send(window, kCommandMessage, command, lParam);
}

void SendPlayerRequest(PlayerWindow window, std::int32_t value, std::int32_t request) {
    Send(window, kRequestMessage, RequestWParam(value), request);
}
