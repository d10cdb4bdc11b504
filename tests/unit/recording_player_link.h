// A player link that records what a run does, in order, for the tests to
// read back. Linked in place of the USER32 link.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "remote/player_link.h"

struct LinkCall {
    enum Kind : std::uint8_t { kLookup, kCommand, kRequest } kind;
    PlayerWindow window;  // the handle a send went to; empty for the lookup
    std::uint32_t wParam;
    std::int32_t lParam;

    bool operator==(const LinkCall&) const = default;
};

std::ostream& operator<<(std::ostream& out, const LinkCall& call);

// Starts a fresh recording; the lookup will answer with `window`.
void StartRecording(PlayerWindow window);
const std::vector<LinkCall>& RecordedCalls();

// What the recording holds for a send to the window of StartRecording.
LinkCall Command(PlayerWindow window, std::uint16_t command, std::int32_t lParam);
LinkCall Request(PlayerWindow window, std::uint32_t wParam, std::int32_t request);
