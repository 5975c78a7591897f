// The frame-skip setting: level 0 draws every frame, 1 every second, 2 every
// third (draw ratios 1.0, 0.5 and 0.34: a frame draws when the ratio, summed
// frame by frame, passes 1.0).
#pragma once

#include <cstdint>

struct MainInterpreter;

constexpr float kFrameSkipDrawRatios[3] = {1.0f, 0.5f, 0.34f};

// Clamps the level to 0-2 and stores it, with its draw ratio, in the
// interpreter, and as the player's choice in FrameSkip (Game.ini's value).
void SetFrameSkip(MainInterpreter& interpreter, int32_t level);
