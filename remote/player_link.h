// The program's only contact with the player: a lookup by window class and
// two synchronous message forms. The Windows build links the USER32 link;
// the host tests link a recording one.
#pragma once

#include <cstdint>

using PlayerWindow = void*;  // empty when no player runs; passed on, never tested

// The first top-level window of the player's class, looked up once a run.
// flick's alone: flick-check looks the window up itself and hands the core
// a handle of its own meaning (check/report_link.h), so it defines none.
PlayerWindow FindPlayerWindow();

// WM_COMMAND: wParam = command identifier, lParam = the given value.
void SendPlayerCommand(PlayerWindow window, std::uint16_t command, std::int32_t lParam);

// WM_USER: wParam = the value's 32-bit pattern, lParam = the request code.
void SendPlayerRequest(PlayerWindow window, std::int32_t value, std::int32_t request);
