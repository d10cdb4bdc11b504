#include "tests/unit/recording_player_link.h"

namespace {

struct Recorder {
    PlayerWindow window = nullptr;
    std::vector<LinkCall> calls;
};

Recorder& TheRecorder() {
    static Recorder recorder;
    return recorder;
}

}  // namespace

void PrintTo(const LinkCall& call, std::ostream* out) {
    if (call.kind == LinkCall::kLookup) {
        *out << "lookup";
        return;
    }
    *out << "send to window " << call.window << ": ";
    PrintTo(call.message, out);
}

LinkCall Lookup() {
    return LinkCall{LinkCall::kLookup, nullptr, player_messages::PlayerMessage{0, 0, 0}};
}

LinkCall SendTo(PlayerWindow window, const player_messages::PlayerMessage& message) {
    return LinkCall{LinkCall::kSend, window, message};
}

void StartRecording(PlayerWindow window) {
    TheRecorder().window = window;
    TheRecorder().calls.clear();
}

const std::vector<LinkCall>& RecordedCalls() {
    return TheRecorder().calls;
}

PlayerWindow FindPlayerWindow() {
    TheRecorder().calls.push_back(Lookup());
    return TheRecorder().window;
}

void SendPlayerCommand(PlayerWindow window, std::uint16_t command, std::int32_t lParam) {
    TheRecorder().calls.push_back(SendTo(window, player_messages::Command(command, lParam)));
}

void SendPlayerRequest(PlayerWindow window, std::int32_t value, std::int32_t request) {
    // As the link's header has it: wParam is the value's 32-bit pattern.
    TheRecorder().calls.push_back(
        SendTo(window, player_messages::Request(static_cast<std::uint32_t>(value), request)));
}
