// The view's scroll and the screen shake.
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/main_interpreter.h"
#include "game/world/map_state.h"
#include "game/world/map_update.h"
#include "game/world/world_arithmetic.h"
#include "game/world/world_objects.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr int64_t kScreenTilesWide = 20, kScreenTilesHigh = 15;
constexpr int64_t kInstantScrollFactor = 100000000;  // speed 8: the whole distance at once

bool ScrollLocked() { return TheMainInterpreter->scrollLock == 1; }

// The far limit of the view on an axis of `tiles` tiles showing `shown` tiles.
int64_t ScrollLimit(int32_t tiles, int64_t shown) { return 4 * int64_t{ChipSize} * (tiles - shown); }

// The part of a straight scroll along one axis: part x factor / length,
// truncated (NaN, from a scroll of no length, is raised to 1 like any step
// below 1). The quotient cannot exceed the factor.
int32_t ScrollStep(int64_t part, int64_t factor, double length) {
  const double step = std::min(static_cast<double>(part * factor) / length, static_cast<double>(factor));
  return std::max(TruncateToInt32(step), 1);
}

// Moves the view on one axis, unless the scroll lock holds it: without a
// limit on an axis the map loops on; else toward the far edge at most to
// farLimit, toward 0 at most to 0.
void ScrollAxis(int32_t& position, bool loops, int64_t move, std::optional<int64_t> farLimit) {
  if (ScrollLocked()) return;
  int64_t moved = int64_t{position} + move;
  if (!loops) moved = farLimit ? std::min(moved, *farLimit) : std::max<int64_t>(moved, 0);
  position = HoldInt32(moved);
}

int SignOf(int64_t value) { return (value > 0) - (value < 0); }

}  // namespace

void ScrollMapDown(int32_t amount) {
  MapState& map = *TheMapState;
  ScrollAxis(map.scrollY, map.loopY, amount, ScrollLimit(GetMapHeight(map), kScreenTilesHigh));
}

void ScrollMapUp(int32_t amount) {
  MapState& map = *TheMapState;
  ScrollAxis(map.scrollY, map.loopY, -int64_t{amount}, std::nullopt);
}

void ScrollMapRight(int32_t amount) {
  MapState& map = *TheMapState;
  ScrollAxis(map.scrollX, map.loopX, amount, ScrollLimit(GetMapWidth(map), kScreenTilesWide));
}

void ScrollMapLeft(int32_t amount) {
  MapState& map = *TheMapState;
  ScrollAxis(map.scrollX, map.loopX, -int64_t{amount}, std::nullopt);
}

void StartMapScroll(int32_t h, int32_t v, int32_t speed) {
  MapScroll& scroll = TheMapState->mapScroll;
  scroll.directionX = h > 0 ? 6 : 4;
  scroll.directionY = v > 0 ? 2 : 8;
  const int64_t across = Magnitude(h), along = Magnitude(v);
  scroll.remainingX = HoldInt32(across);
  scroll.remainingY = HoldInt32(along);
  const double length = std::sqrt(static_cast<double>(h) * h + static_cast<double>(v) * v);
  const int64_t factor = speed == 8 ? kInstantScrollFactor : HoldInt32(PowerOfTwo(int64_t{speed} + 1));
  scroll.stepX = ScrollStep(across, factor, length);
  scroll.stepY = ScrollStep(along, factor, length);
}

bool IsMapScrolling() {
  const MapScroll& scroll = TheMapState->mapScroll;
  return scroll.remainingX > 0 || scroll.remainingY > 0;
}

void StartScreenShake(int32_t a, int32_t b, int32_t axis, int32_t n) {
  if (axis != kShakeVertical && axis != kShakeHorizontal) return;
  ScreenShakeAxis& shake = TheMapState->screenShake[static_cast<size_t>(axis)];
  shake.amplitude = HoldInt32(PowerOfTwo(a));
  shake.speed = HoldInt32(PowerOfTwo(b));
  shake.duration = HoldInt32(int64_t{n} + 1);
  shake.direction = 1;
}

void StopScreenShake() {
  for (ScreenShakeAxis& shake : TheMapState->screenShake) shake.duration = 0;
}

// Each axis swings between about -128 and +128 times its amplitude; once
// its duration is over it stops where it reaches or crosses 0.
void UpdateScreenShake() {
  for (int axis : {kShakeHorizontal, kShakeVertical}) {
    ScreenShakeAxis& shake = TheMapState->screenShake[static_cast<size_t>(axis)];
    if (shake.duration <= 0 && shake.value == 0) continue;
    const int64_t swing = MultiplyHeld(MultiplyHeld(MultiplyHeld(shake.amplitude, shake.speed), shake.direction), 64);
    const int64_t step = swing / std::max(FrameStep, 1) / 10;
    const int64_t next = int64_t{shake.value} + step;
    if (shake.duration <= 1 && SignOf(next) * SignOf(shake.value) <= 0) {
      shake.value = 0;
    } else {
      shake.value = HoldInt32(next);
    }
    const int64_t reach = 128 * int64_t{shake.amplitude};
    if (shake.value > reach) shake.direction = -1;
    if (shake.value < -reach) shake.direction = 1;
    if (shake.duration >= 1) --shake.duration;
  }
}
