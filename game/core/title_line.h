// The window's title line, updated on every drawn frame: the game's title,
// or, at title-information level 1, the drawn and logic frame rates with the
// frame-skip setting (in test play also the sprites, the mouse and the
// frame time). During a replay playback the time played is drawn in the
// screen's lower right corner; in test play while F8 is held the overlay of
// loaded resources (resource_overlay.h) is drawn. Publishes the drawn frames
// per second (system variable 32).
#pragma once

#include <string>

// The frame loop passes its draw ratio; the caption names the frame-skip
// level the keys chose (HandleDebugKeys(1)).
void UpdateTitleAndDebugInfo(float drawRatio);
// Forgets the counts and the caption shown: the next call starts afresh.
void ResetTitleLine();

// The frame-time bar of the test play's title: the milliseconds, then one
// "|" a millisecond up to 10, one "■" each third millisecond up to 25 and
// one "★" each fifth beyond, at most 21 signs.
std::string FrameTimeBar(int milliseconds);
