#include "remote/dispatch.h"

#include "remote/player_protocol.h"
#include "remote/volume.h"

namespace {

enum class Action : std::uint8_t {
    kPlayerCommand,  // one WM_COMMAND with the row's identifier, lParam 0
    kPlayerRequest,  // one WM_USER with the argument and the row's request code
    kStepVolume,     // the argument's number of volume steps
    kPresetVolume,   // the fixed volume preset; the argument is ignored
};

struct CommandRow {
    unsigned char letter;
    Action action;
    std::int32_t code;  // command identifier or request code, where the action has one
};

// Letters are matched by exact byte value: 'P' is not 'p'.
constexpr CommandRow kCommandTable[] = {
    {'e', Action::kPlayerCommand, kToggleEqualizer},
    {'i', Action::kPresetVolume, 0},
    {'j', Action::kPlayerRequest, kJumpToTime},
    {'p', Action::kPlayerCommand, kPause},
    {'s', Action::kPlayerCommand, kStop},
    {'v', Action::kStepVolume, 0},
};

void CarryOut(const CommandRow& row, std::int32_t argument, PlayerWindow window) {
    switch (row.action) {
        case Action::kPlayerCommand:
            SendPlayerCommand(window, static_cast<std::uint16_t>(row.code), kPlainCommandLParam);
            break;
        case Action::kPlayerRequest:
            SendPlayerRequest(window, argument, row.code);
            break;
        case Action::kStepVolume:
            StepVolume(window, argument);
            break;
        case Action::kPresetVolume:
            PresetVolume(window);
            break;
    }
}

}  // namespace

void DispatchCommand(unsigned char letter, std::int32_t argument, PlayerWindow window) {
    for (const CommandRow& row : kCommandTable) {
        if (row.letter == letter) {
            CarryOut(row, argument, window);
            return;
        }
    }
}
