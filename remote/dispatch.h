#pragma once

#include <cstdint>

#include "remote/player_link.h"

// Carries out the command table's row for the letter once; a letter without
// a row sends nothing.
void DispatchCommand(unsigned char letter, std::int32_t argument, PlayerWindow window);
