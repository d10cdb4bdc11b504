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
    return FindWindowA(kPlayerWindowClass, nullptr);
}

void SendPlayerCommand(PlayerWindow window, std::uint16_t command, std::int32_t lParam) {
    Send(window, kCommandMessage, command, lParam);
}

void SendPlayerRequest(PlayerWindow window, std::int32_t value, std::int32_t request) {
    // The value goes as its 32-bit pattern, zero-extended on x64: j-5 gives
    // wParam 0xFFFFFFFB on both builds.
    Send(window, kRequestMessage, static_cast<std::uint32_t>(value), request);
}
