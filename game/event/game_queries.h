// Values the interpreter and its commands read from parts of the game that
// keep them elsewhere: the system state (scene, replaced state, screen
// transition, scroll wait, pending transfer), read from TheSystemState; the
// forced routes and the map's scroll, read from the world; the
// mouse, read from the input sampled this frame (TheInputState); the
// pictures' values, read from the picture list.
#pragma once

#include <cstdint>

// 1 while the game runs, 0 back to the start, -1 quit.
int32_t CurrentSceneNumber();
// Whether a restart or a load replaced the game state during this event.
bool GameStateReplaced();
// Whether a screen transition started with its wait flag still runs.
bool TransitionHoldsInterpreters();
// Whether the scroll wait holds interpreters: its flag is set and the map
// still scrolls; the flag is cleared once the scroll has ended.
bool ScrollWaitHolds();
// Whether the hero, a follower or a map event follows a forced route.
bool ForcedRouteRuns();
// The destination map of a pending transfer; false when none is pending.
bool PendingTransferMap(int32_t* map);

// A picture's value by code (0 x, 1 y, 2 width, 3 height, 4 pattern,
// 5 opacity, 6 angle, 7 zoom); -1 for a missing picture or code.
int32_t GetPictureValue(int32_t picture, int32_t code);
// 7-9 the left, right and middle buttons (2 pressed in this frame, 1 held),
// 10 the wheel, 11 and 12 the movement since the last frame; 0 for other
// codes.
int32_t GetMouseValue(int32_t code);
// The mouse position in game-screen pixels.
void GetMousePosition(int32_t* x, int32_t* y);
