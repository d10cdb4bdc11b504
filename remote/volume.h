#pragma once

#include <cstdint>

#include "remote/player_link.h"

// One volume command per step: up for a positive count, down otherwise.
void StepVolume(PlayerWindow window, std::int32_t steps);

// The fixed preset: 26 steps down, then 18 up, whatever the volume was.
void PresetVolume(PlayerWindow window);
