// The key-input command's detection of a newly pressed key or pad button
// (for key configuration screens and the like). The caller keeps the code
// last found, so that a key still held from before does not count again.
#pragma once

#include <cstdint>

struct InputState;

// The first key down in the input state's keyboard with scan code 2-124,
// Enter, both Shifts, Backspace and Space aside, as its code 100 + scan
// code. start clears last first; while start or keep is set a key equal to
// last gives 0. last becomes the scan code when start is set, else 0. With no
// such key: 157 while Right Ctrl is down, else 0 (last cleared).
int32_t DetectPressedKey(const InputState& input, bool start, bool keep, int32_t& last);
// The first of pad 1's buttons 1-15 down, as its code 301-315, unless it
// equals last (then 0); last becomes the code when start is set, else 0.
// Neither flag set clears last first; no button down clears it and gives 0.
int32_t DetectPressedPadButton(bool start, bool keep, int32_t& last);
