// The player and the messages it is sent, as every test spells them: the
// recording player link, the USER32 link against the stand-in windows.h and
// the real executables under Wine all give what a run sent as a list of
// these, and check the lookup's class and each send's flags and bound against
// the constants here. Every number is written out here, as the player and the
// platform define it, and never taken from flick's own table: a typo on
// either side then fails a test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

namespace player_messages {

// The class of the player's main window, which the lookup names.
constexpr char kPlayerWindowClass[] = "Winamp v1.x";

// Every send waits for the player at most this long, and not at all once
// Windows counts it as hung: SendMessageTimeoutA's flags SMTO_ABORTIFHUNG
// alone, as documented (with SMTO_NOTIMEOUTIFNOTHUNG a player in a modal
// dialog would keep flick waiting as long as the dialog is open).
constexpr std::uint32_t kSendBoundMs = 5000;
constexpr std::uint32_t kAbortIfHung = 0x0002;  // SMTO_ABORTIFHUNG

constexpr std::uint32_t kWmCommand = 0x0111;  // WM_COMMAND
constexpr std::uint32_t kWmUser = 0x0400;     // WM_USER

// One window message to the player. The words are as wide as on x64, so a
// value sign-extended there differs from one zero-extended.
struct PlayerMessage {
    std::uint32_t message;  // kWmCommand or kWmUser
    std::uint64_t wParam;
    std::int64_t lParam;

    bool operator==(const PlayerMessage&) const = default;
};

inline void PrintTo(const PlayerMessage& sent, std::ostream* out) {
    if (sent.message == kWmCommand) {
        *out << "WM_COMMAND";
    } else if (sent.message == kWmUser) {
        *out << "WM_USER";
    } else {
        *out << "message " << sent.message;
    }
    *out << "(wParam " << sent.wParam << std::hex << " = 0x" << sent.wParam << std::dec
         << ", lParam " << sent.lParam << ")";
}

// WM_COMMAND: wParam the command identifier.
constexpr PlayerMessage Command(std::uint16_t identifier, std::int64_t lParam) {
    return PlayerMessage{kWmCommand, identifier, lParam};
}

// WM_USER: lParam the request code.
constexpr PlayerMessage Request(std::uint64_t wParam, std::int64_t code) {
    return PlayerMessage{kWmUser, wParam, code};
}

constexpr PlayerMessage kEqualizer = Command(40036, 0);  // show or hide the equalizer window
constexpr PlayerMessage kPause = Command(40046, 0);
constexpr PlayerMessage kStop = Command(40047, 0);
constexpr PlayerMessage kUp = Command(40058, 4);    // one volume step up
constexpr PlayerMessage kDown = Command(40059, 4);  // one volume step down

// Jump to a position: wParam the position in ms.
constexpr PlayerMessage Jump(std::uint64_t wParam) {
    return Request(wParam, 106);
}

inline std::vector<PlayerMessage> Repeat(const PlayerMessage& sent, std::size_t count) {
    return std::vector<PlayerMessage>(count, sent);
}

inline std::vector<PlayerMessage> Then(std::vector<PlayerMessage> first,
                                       const std::vector<PlayerMessage>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The volume preset: 26 steps down, then 18 up.
inline std::vector<PlayerMessage> Preset() {
    return Then(Repeat(kDown, 26), Repeat(kUp, 18));
}

}  // namespace player_messages
