// The floor a run of flick.exe is measured against: a freestanding program,
// built with the same toolchain and flags, that makes only the window calls a
// run of one command makes (one lookup of the player window, then the same
// number of sends of the same message, each bounded as flick bounds it) and
// exits. It forms no command text and reads no argument: which command it
// stands for is fixed when it is built.
//   FLOOR_COMMAND  command identifier sent as wParam of WM_COMMAND
//   FLOOR_LPARAM   lParam of each send
//   FLOOR_SENDS    number of sends
#include <windows.h>

#include "remote/player_protocol.h"

namespace {

constexpr UINT kSendBoundMs = 5000;  // as in the USER32 player link

}  // namespace

extern "C" __attribute__((force_align_arg_pointer, noreturn)) void WinMainCRTStartup() {
    HWND window = FindWindowA(kPlayerWindowClass, nullptr);
    for (int sent = 0; sent < FLOOR_SENDS; ++sent) {
        SendMessageTimeoutA(window, kCommandMessage, FLOOR_COMMAND, FLOOR_LPARAM, SMTO_ABORTIFHUNG,
                            kSendBoundMs, nullptr);
    }
    ExitProcess(0);
}
