// A player link that records what a run does, in order, for the tests to
// read back. Linked in place of the USER32 link.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "remote/player_link.h"
#include "tests/player_messages.h"

// One call on the link: the lookup, or a send of a message to a window.
struct LinkCall {
    enum Kind : std::uint8_t { kLookup, kSend } kind;
    PlayerWindow window;                     // where the send went; empty for the lookup
    player_messages::PlayerMessage message;  // what was sent; all zero for the lookup

    bool operator==(const LinkCall&) const = default;
};

void PrintTo(const LinkCall& call, std::ostream* out);

LinkCall Lookup();
LinkCall SendTo(PlayerWindow window, const player_messages::PlayerMessage& message);

// Starts a fresh recording; the lookup will answer with `window`.
void StartRecording(PlayerWindow window);
const std::vector<LinkCall>& RecordedCalls();
