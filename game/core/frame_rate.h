// The logic frame-rate counter of the frame loop, and the play-time clock
// (system variables 29-31) it keeps.
#pragma once

#include <cstdint>

// Counts a frame (when counted) and gives the frames per second of the last
// half-second window (its count doubled). Each whole second of the library
// clock since the first call adds one to the play seconds, the start of the
// second moving on by exactly 1000 ms, so the seconds follow the clock
// without drift; the milliseconds into the second and the rate go to the
// main interpreter too.
int32_t CountFrameRate(bool counted);
// Forgets the windows: the next call starts them afresh.
void ResetFrameRateCounter();
