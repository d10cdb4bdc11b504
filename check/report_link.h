// flick-check's player link: the seam's two sends, for a PlayerWindow that
// points to a PlayerSends, in every call. The command table and the volume
// steps call them as they call flick's. Each send is added to the plan, and
// when a log is given it is made as flick makes it, with the same bound and
// flags, and what it gave is logged. flick-check defines no
// FindPlayerWindow: it looks the window up itself, and hands the core only
// a PlayerSends.
#pragma once

#include "check/diagnosis.h"
#include "remote/player_link.h"

struct PlayerSends {
    void* window;    // the player window's handle (HWND), empty when none exists
    SendPlan* plan;  // every send is added to it, where given
    SendLog* log;    // none: the sends are only planned
};

inline PlayerWindow SendsHandle(PlayerSends& sends) {
    return &sends;
}
