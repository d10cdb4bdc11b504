// The player link over USER32.
#include <windows.h>

#include "remote/player_link.h"
#include "remote/player_protocol.h"
#include "remote/player_send_win32.h"

namespace {

// Bounded as remote/player_send_win32.h says. The result is not looked at and
// nothing is retried.
void Send(PlayerWindow window, UINT message, WPARAM wParam, LPARAM lParam) {
    SendMessageTimeoutA(static_cast<HWND>(window), message, wParam, lParam, kSendFlags,
                        kSendBoundMs, nullptr);
}

}  // namespace

PlayerWindow FindPlayerWindow() {
    return FindFirstPlayerWindow();
}

void SendPlayerCommand(PlayerWindow window, std::uint16_t command, std::int32_t lParam) {
    Send(window, kCommandMessage, command, lParam);
}

void SendPlayerRequest(PlayerWindow window, std::int32_t value, std::int32_t request) {
    Send(window, kRequestMessage, RequestWParam(value), request);
}
