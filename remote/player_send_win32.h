// How every send to the player is bounded, for each program that sends:
// flick's USER32 link and flick-check's reporting one make the same send.
#pragma once

#include <windows.h>

// A player that has stopped handling messages must not hang the caller: each
// send waits at most this long, and none at all once Windows counts the
// player's thread as hung. SMTO_ABORTIFHUNG alone: with
// SMTO_NOTIMEOUTIFNOTHUNG a player in a modal dialog would keep the caller
// waiting as long as the dialog is open.
constexpr UINT kSendBoundMs = 5000;
constexpr UINT kSendFlags = SMTO_ABORTIFHUNG;
