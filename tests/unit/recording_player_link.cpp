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

std::ostream& operator<<(std::ostream& out, const LinkCall& call) {
    static const char* const kNames[] = {"lookup", "command", "request"};
    return out << kNames[call.kind] << "(window " << call.window << ", wParam " << call.wParam
               << ", lParam " << call.lParam << ")";
}

void StartRecording(PlayerWindow window) {
    TheRecorder().window = window;
    TheRecorder().calls.clear();
}

const std::vector<LinkCall>& RecordedCalls() {
    return TheRecorder().calls;
}

LinkCall Command(PlayerWindow window, std::uint16_t command, std::int32_t lParam) {
    return LinkCall{LinkCall::kCommand, window, command, lParam};
}

LinkCall Request(PlayerWindow window, std::uint32_t wParam, std::int32_t request) {
    return LinkCall{LinkCall::kRequest, window, wParam, request};
}

PlayerWindow FindPlayerWindow() {
    TheRecorder().calls.push_back(LinkCall{LinkCall::kLookup, nullptr, 0, 0});
    return TheRecorder().window;
}

void SendPlayerCommand(PlayerWindow window, std::uint16_t command, std::int32_t lParam) {
    TheRecorder().calls.push_back(Command(window, command, lParam));
}

void SendPlayerRequest(PlayerWindow window, std::int32_t value, std::int32_t request) {
    TheRecorder().calls.push_back(Request(window, static_cast<std::uint32_t>(value), request));
}
