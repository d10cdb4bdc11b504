// A player link that only counts the volume sends it is told to expect, for
// runs too long to record: 2^31 recorded sends would not fit in memory.
// Linked in place of the USER32 link.
#pragma once

#include <cstdint>

#include "remote/player_link.h"

struct SendCount {
    std::uint64_t expected;    // sends to the expected window with the expected words
    std::uint64_t unexpected;  // every other call: another window, identifier or
                               // lParam, a request, a lookup
};

// Starts a fresh count of sends of `command` with `lParam` to `window`.
void StartCounting(PlayerWindow window, std::uint16_t command, std::int32_t lParam);
SendCount CountedSends();
