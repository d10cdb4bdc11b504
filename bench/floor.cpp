// The floor a run of flick.exe is measured against: a freestanding program,
// built with the same toolchain and flags, that makes only the window calls a
// run of one command makes, through flick's own player link
// (remote/player_link_win32.cpp): one lookup of the player window, then the
// same number of the same sends, each bounded as flick bounds it, and exits.
// It forms no command text and reads no argument: which command it stands
// for is fixed when it is built.
//   FLOOR_COMMAND  command identifier sent as wParam of WM_COMMAND
//   FLOOR_LPARAM   lParam of each send
//   FLOOR_SENDS    number of sends
#include <windows.h>

#include "remote/player_link.h"

extern "C" __attribute__((force_align_arg_pointer, noreturn)) void WinMainCRTStartup() {
    const PlayerWindow window = FindPlayerWindow();
    for (int sent = 0; sent < FLOOR_SENDS; ++sent) {
        SendPlayerCommand(window, FLOOR_COMMAND, FLOOR_LPARAM);
    }
    ExitProcess(0);
}
