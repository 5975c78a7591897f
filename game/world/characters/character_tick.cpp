/*
 * Advances one character by one update and works out where it stands on the screen. The draw
 * position, in quarter pixels, chases the character's cell by a jump or a walk, or the character
 * idles; the idle time this leaves then decides whether the pattern cycles or returns to rest.
 * Flash, shake and forced route follow in every case. The screen functions read the draw position,
 * jump counter and shake offsets and change nothing.
 */
#include "game/world/characters/character_tick.h"

#include "game/data/records/game_info.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/world/characters/character_movement.h"
#include "game/world/characters/move_route.h"
#include "game/world/map_state.h"
#include "game/world/world_arithmetic.h"
#include "game/world/world_objects.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The jump: the draw position moves along toward the cell by the share of
// the ticks that have passed; a jump whose counter ends at or below 0
// lands on the cell.
void JumpStep(Character& c, int32_t frameStep) {
  const int64_t left = int64_t{c.jumpCounter} - frameStep;
  if (left <= 0) {
    c.jumpCounter = 0;
    c.drawX = DrawPositionOf(c.x);
    c.drawY = DrawPositionOf(c.y);
    return;
  }
  c.jumpCounter = static_cast<int32_t>(left);
  // A weighted mean of the old position and the target, the old one weighing less as the ticks run
  // out. From 0 toward 256 with a counter of 10 and single ticks: (0 * 9 + 256) / 10 = 25, then
  // (25 * 8 + 256) / 9 = 50.
  c.drawX = static_cast<int32_t>((int64_t{c.drawX} * left + DrawPositionOf(c.x)) / (left + 1));
  c.drawY = static_cast<int32_t>((int64_t{c.drawY} * left + DrawPositionOf(c.y)) / (left + 1));
}

// Stops at the target instead of passing it: from 250 toward 256 by 16 gives 256, not 266.
int32_t Toward(int32_t from, int32_t to, int64_t distance) {
  if (to > from) return HoldInt32(std::min<int64_t>(int64_t{from} + distance, to));
  if (to < from) return HoldInt32(std::max<int64_t>(int64_t{from} - distance, to));
  return from;
}

void WalkStep(Character& c, int32_t frameStep) {
  const int8_t factor = TheGameInfo->Setting(c.isFollower || c.isParty ? kSettingPartySpeed : kSettingEventSpeed);
  // Dividing last keeps the fraction of the factor: speed 3, one tick and factor 6 give 8 * 6 / 4
  // = 12, where 6 / 4 taken first would leave only 8.
  const int64_t distance = MultiplyHeld(MultiplyHeld(PowerOfTwo(c.moveSpeed), frameStep), factor) / 4;
  const int32_t targetX = DrawPositionOf(c.x), targetY = DrawPositionOf(c.y);
  c.drawY = Toward(c.drawY, targetY, distance);
  c.drawX = Toward(c.drawX, targetX, distance);
  if (targetX < c.drawX && c.drawY == targetY) c.slidesTowardTarget = 0;
  // The tick that reaches the cell already counts as idle, so AnimationStep can bring back the
  // resting pattern in the same update.
  if (c.drawX == targetX && c.drawY == targetY) c.idleTimer = HoldInt32(int64_t{c.idleTimer} + frameStep);
  if (c.walkAnimation) {
    c.animationTimer += frameStep;
  } else if (c.stepAnimation) {
    // Stepping in place runs at three quarters of the walking rate: in single ticks a wait of 24
    // is reached after 32 and passed on the 33rd.
    c.animationTimer += 0.75 * frameStep;
  }
}

void IdleStep(Character& c, int32_t frameStep) {
  if (c.stepAnimation) {
    c.animationTimer += 0.75 * frameStep;
  } else if (c.pattern != c.restPattern) {
    // Time is added only until AnimationStep has restored the resting pattern.
    c.animationTimer += frameStep;
  }
  c.idleTimer = HoldInt32(int64_t{c.idleTimer} + frameStep);
}

void ShakeStep(Character& c) {
  // The last swing ends with an offset still set, which this following tick clears.
  if (c.shakeSwings <= 0) {
    c.shakeOffsetX = c.shakeOffsetY = 0;
    return;
  }
  // The side depends on whether the swings left are odd or even, so it changes each time the count
  // drops.
  const int64_t sign = (c.shakeSwings & 1) ? 1 : -1;
  const int64_t period = c.shakePeriod, phase = c.shakePhase;
  // Phase falls from 2 * period to 1 in each swing, and the offset peaks where it equals the
  // period. With amplitude 8 and period 4, phases 8, 6, 4 and 2 give 0, 4, 8 and 4 before the
  // sign.
  const auto offset = [&](int64_t amplitude) {
    if (phase >= period) return HoldInt32(sign * (amplitude - DivideHeld((phase - period) * amplitude, period)));
    return HoldInt32(sign * DivideHeld(amplitude * phase, period));
  };
  c.shakeOffsetX = offset(c.shakeAmplitudeX);
  c.shakeOffsetY = offset(c.shakeAmplitudeY);
  c.shakePhase = HoldInt32(phase - 1);
  if (c.shakePhase <= 0) {
    --c.shakeSwings;
    c.shakePhase = HoldInt32(2 * period);
  }
}

// The pattern cycle of three patterns runs centre, +1, centre, -1; of five
// centre, +1, +2, +1, centre, -1, -2, -1.
void AnimationStep(Character& c, int32_t patterns) {
  // The wait must be exceeded, not just met: with a wait of 6 and 1 added per tick, the pattern
  // changes on the seventh.
  if (!(c.animationTimer > AnimationWait(patterns, c.animationSpeed))) return;
  if (!c.stepAnimation && c.idleTimer > 0) {
    c.pattern = c.restPattern;
    c.animationCounter = 0;
  } else if (patterns == 3) {
    const int32_t counter = static_cast<int32_t>(PositiveRemainder(c.animationCounter + 1, 4));
    c.animationCounter = static_cast<int16_t>(counter);
    c.pattern = static_cast<int16_t>(counter < 2 ? c.cycleCentre + counter : c.cycleCentre - (counter - 2));
  } else if (patterns == 5) {
    const int32_t counter = static_cast<int32_t>(PositiveRemainder(c.animationCounter + 1, 8));
    c.animationCounter = static_cast<int16_t>(counter);
    // Counter 3 gives 2 - |2 - 3| = +1 from the centre, counter 6 gives |6 - 6| - 2 = -2.
    c.pattern = static_cast<int16_t>(counter < 5 ? c.cycleCentre + 2 - std::abs(2 - counter)
                                                 : c.cycleCentre + std::abs(6 - counter) - 2);
  }
  c.animationTimer = 0.0;
}

// A screen coordinate on a looping axis, taken one map size further while
// it lies before the screen.
int64_t WrapForward(int64_t value, int64_t span) {
  if (value >= 0 || span <= 0) return value;
  // Rounds the shortfall up to whole spans: with a span of 320, -5 becomes 315 and -700 becomes
  // 260.
  return value + (-value + span - 1) / span * span;
}

}  // namespace

int32_t AnimationWait(int32_t patterns, int32_t animationSpeed) {
  static constexpr int32_t kThreePatterns[7] = {0, 6, 10, 16, 24, 60, 84};
  static constexpr int32_t kFivePatterns[7] = {0, 3, 5, 8, 12, 40, 63};
  const size_t index = static_cast<size_t>(std::clamp(animationSpeed, 0, 6));
  return patterns == 5 ? kFivePatterns[index] : kThreePatterns[index];
}

void TickCharacter(Character& c) {
  const int32_t frameStep = FrameStep;
  if (c.jumpCounter > 0) {
    JumpStep(c, frameStep);
  } else if (UpdateMovingFlag(c)) {
    WalkStep(c, frameStep);
  } else {
    IdleStep(c, frameStep);
  }
  if (c.flashRemaining > 0) --c.flashRemaining;
  ShakeStep(c);
  AnimationStep(c, TheGameInfo->Setting(kSettingPatterns));
  // The update that uses up the wait does not run the route; that happens on the next one at the
  // earliest.
  if (c.routeWait > 0) {
    c.routeWait = HoldInt32(int64_t{c.routeWait} - frameStep);
  } else if (c.forcedRoute) {
    RunMoveRoute(c);
  }
}

bool IsMovingForSprite(Character& character) {
  const bool moved = character.moving || character.wasMoving;
  // Each call shifts the remembered state, so a second call in the same update would lose the
  // extra moving answer given just after a stop.
  character.wasMoving = character.moving;
  return moved;
}

void StartCharacterFlash(Character& character, int32_t packedColour, int32_t ticks) {
  character.flashColour = packedColour;
  character.flashTotal = character.flashRemaining = ticks;
}

void StartCharacterShake(Character& character, int32_t amplitudeX, int32_t amplitudeY, int32_t swings, int32_t period) {
  character.shakeAmplitudeX = amplitudeX;
  character.shakeAmplitudeY = amplitudeY;
  character.shakeSwings = swings;
  // ShakeStep divides by the period, so it must not be 0.
  character.shakePeriod = period > 0 ? period : 1;
  character.shakePhase = HoldInt32(2 * int64_t{character.shakePeriod});
}

int32_t GetScreenX(const Character& character, bool wrap) {
  const MapState& map = *TheMapState;
  int64_t x = (int64_t{character.drawX} - map.scrollX) / 4 + ChipSize / 2;
  if (wrap && map.loopX) x = WrapForward(x, int64_t{GetMapWidth(map)} * ChipSize);
  // Added after the wrap, so a shake to the left at the screen's edge does not throw the sprite a
  // whole map size away.
  return HoldInt32(x + character.shakeOffsetX);
}

int32_t GetGroundScreenY(const Character& character, bool wrap) {
  const MapState& map = *TheMapState;
  int64_t y = (int64_t{character.drawY} - map.scrollY) / 4 + ChipSize;
  if (wrap && map.loopY) y = WrapForward(y, int64_t{GetMapHeight(map)} * ChipSize);
  return HoldInt32(y + character.shakeOffsetY);
}

int32_t GetScreenY(const Character& character, bool wrap) {
  const MapState& map = *TheMapState;
  const int64_t half = character.jumpHalfLength;
  const int64_t fromPeak = Magnitude(int64_t{character.jumpCounter} - half);
  const int64_t peak = MultiplyHeld(3, MultiplyHeld(half, half));
  // A parabola that is 0 at both ends of the jump, and so also while none runs. With half length
  // 10 and a chip size of 16, the top is 3 * 100 / 10 = 30 pixels.
  const int64_t arc = DivideHeld(peak - MultiplyHeld(3, MultiplyHeld(fromPeak, fromPeak)), 160 / ChipSize);
  int64_t y = (int64_t{character.drawY} - map.scrollY) / 4 + ChipSize - character.height - arc;
  if (wrap && map.loopY) y = WrapForward(y, int64_t{GetMapHeight(map)} * ChipSize);
  return HoldInt32(y + character.shakeOffsetY);
}
