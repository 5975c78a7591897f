// The current map's frame (TheMapState): page refresh, the running map
// scroll, the screen shake, the zoom, every map event and every parallel
// common event; the scroll primitives that keep the view on the hero, the
// starters of the scroll, shake and zoom commands, and the two movement
// decisions of map events that walk by themselves.
#pragma once

#include <cstdint>

struct Character;
struct EventCharacter;

void UpdateMap();

// Move the view by a quarter pixels, unless the scroll lock holds it: on an
// axis the map loops on without limit, else between 0 and the map's size
// less the screen's 20 x 15 tiles (on a smaller map that limit is below 0,
// and the view lies against the screen's right or bottom edge).
void ScrollMapDown(int32_t amount);
void ScrollMapUp(int32_t amount);
void ScrollMapRight(int32_t amount);
void ScrollMapLeft(int32_t amount);

// A scroll by h, v quarter pixels (positive right and down) along a straight
// line at about 2^(speed + 1) units a frame; speed 8 arrives at once.
void StartMapScroll(int32_t h, int32_t v, int32_t speed);
bool IsMapScrolling();

// Amplitude 2^a and speed 2^b on axis 0 (vertical) or 1 (horizontal) for
// n frames; after them the swing runs on until it reaches 0.
void StartScreenShake(int32_t a, int32_t b, int32_t axis, int32_t n);
void StopScreenShake();
void UpdateScreenShake();

// A zoom to percent around (x, y) (unscaled screen pixels) over n frames,
// starting from what is shown now.
void StartMapZoom(int32_t x, int32_t y, int32_t percent, int32_t n);

// Move types 2 (random) and 3 (toward the hero) of map events.
void DecideRandomMove(EventCharacter& event);
void DecideMoveTowardHero(EventCharacter& event);

// Characters move by themselves while the main interpreter is idle or the
// auto-moves flag is set, once their idle time exceeds frequency^2 x 20.
bool AutonomousMovesAllowed();
bool FrequencyWaitOver(const Character& character);

// On a map that loops, a character standing on its cell outside the map is
// put back inside by one map size; the result tells by how many map sizes
// (+1 from past the far edge, -1 from before 0) on each axis.
struct LoopWrap {
  int32_t x = 0, y = 0;
};
LoopWrap WrapOntoLoopingMap(Character& character);
