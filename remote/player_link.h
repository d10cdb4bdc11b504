// The program's only contact with the player: a lookup by window class and
// two synchronous message forms. The Windows build links the USER32 link;
// the host tests link a recording one.
#pragma once

#include <cstdint>

using PlayerWindow = void*;  // empty when no player runs; passed on, never tested

// The first top-level window of the player's class, looked up once a run.
PlayerWindow FindPlayerWindow();

// WM_COMMAND: wParam = command identifier, lParam = the given value.
void SendPlayerCommand(PlayerWindow window, std::uint16_t command, std::int32_t lParam);

// WM_USER: wParam = the value's 32-bit pattern, lParam = the request code.
void SendPlayerRequest(PlayerWindow window, std::int32_t value, std::int32_t request);
