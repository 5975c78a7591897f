// The game scene's loop: pumps the window messages, samples the input, runs
// one frame, handles the debug keys and counts the frame rate, then paces
// the frames to the game's rate (three frames take the three-frame period:
// 17/17/16 ms at 60 frames a second). A frame that ends late makes the next
// one skip its drawing, never two in a row. Waits go through the library's
// wait, which pumps messages.
#pragma once

#include <cstdint>

struct GameScene;

// Returns when the scene number is no longer 1, when the pump reports the
// end, or when a replay playback stops (back to the start block).
void RunGameLoop(GameScene& scene);

// The frame period and the three-frame period of a frame step, in ms: the
// whole parts of (16.6 x step + 0.5) and (16.6 x step x 3 + 0.5).
int32_t FramePeriodOf(int32_t frameStep);
int32_t ThreeFramePeriodOf(int32_t frameStep);
