#include "remote/volume.h"

#include "remote/player_protocol.h"

namespace {

constexpr std::int32_t kPresetDown = -26;
constexpr std::int32_t kPresetUp = 18;

}  // namespace

void StepVolume(PlayerWindow window, std::int32_t steps) {
    // The magnitude in wrapping 32-bit arithmetic: -2147483648 stays negative
    // and so sends nothing.
    const std::uint32_t pattern = static_cast<std::uint32_t>(steps);
    const std::int32_t count = static_cast<std::int32_t>(steps < 0 ? 0u - pattern : pattern);
    const std::uint16_t command = steps > 0 ? kVolumeUp : kVolumeDown;
    // Counted from 0 and compared with <, so the counter never passes the
    // count: a count of 2147483647 ends without overflow.
    for (std::int32_t sent = 0; sent < count; ++sent) {
        SendPlayerCommand(window, command, kVolumeStepLParam);
    }
}

void PresetVolume(PlayerWindow window) {
    StepVolume(window, kPresetDown);
    StepVolume(window, kPresetUp);
}
