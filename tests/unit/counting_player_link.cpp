#include "tests/unit/counting_player_link.h"

namespace {

struct Counter {
    PlayerWindow window = nullptr;
    std::uint16_t command = 0;
    std::int32_t lParam = 0;
    SendCount count{0, 0};
};

Counter& TheCounter() {
    static Counter counter;
    return counter;
}

}  // namespace

void StartCounting(PlayerWindow window, std::uint16_t command, std::int32_t lParam) {
    TheCounter() = Counter{window, command, lParam, SendCount{0, 0}};
}

SendCount CountedSends() {
    return TheCounter().count;
}

PlayerWindow FindPlayerWindow() {
    ++TheCounter().count.unexpected;
    return TheCounter().window;
}

void SendPlayerCommand(PlayerWindow window, std::uint16_t command, std::int32_t lParam) {
    Counter& counter = TheCounter();
    if (window == counter.window && command == counter.command && lParam == counter.lParam) {
        ++counter.count.expected;
    } else {
        ++counter.count.unexpected;
    }
}

void SendPlayerRequest(PlayerWindow, std::int32_t, std::int32_t) {
    ++TheCounter().count.unexpected;
}
