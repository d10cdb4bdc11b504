// flick-check's player link over USER32: the send flick makes, timed, with
// what it gave logged in the PlayerSends that every PlayerWindow points to.
#include <windows.h>

#include "check/report_link.h"
#include "remote/player_protocol.h"
#include "remote/player_send_win32.h"

namespace {

void Send(PlayerWindow handle, UINT message, WPARAM wParam, LPARAM lParam) {
    PlayerSends& sends = *static_cast<PlayerSends*>(handle);
    const auto word = static_cast<std::uint32_t>(wParam);
    const auto value = static_cast<std::int32_t>(lParam);
    if (sends.plan != nullptr) {
        AddToPlan(*sends.plan, message, word, value);
    }
    if (sends.log == nullptr) {
        return;
    }
    SetLastError(0);
    const DWORD start = GetTickCount();
    const bool answered = SendMessageTimeoutA(static_cast<HWND>(sends.window), message, wParam,
                                              lParam, kSendFlags, kSendBoundMs, nullptr) != 0;
    const DWORD error = answered ? 0 : GetLastError();
    const DWORD elapsed = GetTickCount() - start;
    AddToLog(*sends.log, message, word, value, answered, error, elapsed, kSendBoundMs);
}

}  // namespace

void SendPlayerCommand(PlayerWindow window, std::uint16_t command, std::int32_t lParam) {
    Send(window, kCommandMessage, command, lParam);
}

void SendPlayerRequest(PlayerWindow window, std::int32_t value, std::int32_t request) {
    Send(window, kRequestMessage, RequestWParam(value), request);
}
