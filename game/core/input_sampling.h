// The per-frame input sampler: turns the library's keyboard, pad 1 and mouse
// into the game's InputState, and records the frame into the replay log, or,
// while a replay plays back, takes the directions and game buttons from the
// log instead (the live buttons then serve as the playback's controls).
#pragma once

struct InputState;

// Once at the start of every pass of the frame loop. Reads the key
// configuration and key repeat of the main interpreter and the replay log.
// Does nothing once a playback's stop has been requested.
void SampleInput(InputState& input);
