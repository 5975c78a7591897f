/*
 * Runs the hero's update from input through movement, followers and view to the events it touches,
 * and sets up a new hero and the view. Input may change the cell, the tick then moves the draw
 * position toward it, and the distance drawn in that tick is what the view scrolls by. Steps noted
 * by PushStepHistory wait for UpdateFollowers, which hands each follower an older one. Events are
 * touched only when the hero is at rest.
 */
#include "game/world/characters/hero_update.h"

#include "game/data/input/input_state.h"
#include "game/data/records/game_info.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/state/system_state.h"
#include "game/world/characters/character_movement.h"
#include "game/world/characters/character_tick.h"
#include "game/world/characters/hero.h"
#include "game/world/characters/move_route.h"
#include "game/world/characters/touch_steps.h"
#include "game/world/map_events.h"
#include "game/world/map_state.h"
#include "game/world/map_update.h"
#include "game/world/world_arithmetic.h"
#include "game/world/world_objects.h"

#include <algorithm>

namespace {

// The view puts the hero's tile 9.5 tiles from the left and 7 from the
// top; in quarter pixels, as multiples of the chip size.
constexpr int64_t kCentreColumnChips = 38, kCentreRowChips = 28;

// Nothing holds the hero: no event runs, no forced route, no open message
// or choice window, no screen transition that was started to hold the game
// (active, with its wait flag set).
bool HeroMayAct(const Hero& hero) {
  const SystemState& system = *TheSystemState;
  const MainInterpreter& main = *TheMainInterpreter;
  const bool transitionHolds = system.transitionActive != 0 && system.waitForTransition != 0;
  return !IsInterpreterRunning(main) && !hero.forcedRoute && system.windowBusy == 0 && !transitionHolds;
}

void TakeDirectionInput(Hero& hero) {
  const int8_t directions = TheGameInfo->Setting(kSettingMoveDirections);
  const InputState& input = *TheInputState;
  int32_t d = 0;
  if (directions == 8) {
    d = input.direction8;
    // Directions are laid out as on a number pad, where 5 is the middle and means no step.
    if (d < 1 || d > 9 || d == 5) return;
  } else if (directions == 4) {
    d = input.direction4;
    if (d != 2 && d != 4 && d != 6 && d != 8) return;
  } else {
    return;
  }
  HeroStep(hero, d, !hero.directionFixed);
}

// The view follows the hero while it moves beyond the centre lines.
void FollowWithView(const Hero& hero, int32_t drawXBefore, int32_t drawYBefore) {
  const MapState& map = *TheMapState;
  const int64_t chip = ChipSize;
  const int64_t fromTop = int64_t{hero.drawY} - map.scrollY;
  // Both tests are needed: a hero walking down in the upper part of the screen moves without the
  // view until it passes the centre line. With a chip size of 16 that line lies at 28 * 16 = 448
  // quarter pixels, or 112 pixels.
  if (hero.drawY > drawYBefore && fromTop > kCentreRowChips * chip) {
    ScrollMapDown(HoldInt32(int64_t{hero.drawY} - drawYBefore));
  }
  if (hero.drawX < drawXBefore && int64_t{hero.drawX} - map.scrollX < kCentreColumnChips * chip) {
    ScrollMapLeft(HoldInt32(int64_t{drawXBefore} - hero.drawX));
  }
  if (hero.drawX > drawXBefore && int64_t{hero.drawX} - map.scrollX > kCentreColumnChips * chip) {
    ScrollMapRight(HoldInt32(int64_t{hero.drawX} - drawXBefore));
  }
  if (hero.drawY < drawYBefore && int64_t{hero.drawY} - map.scrollY < kCentreRowChips * chip) {
    ScrollMapUp(HoldInt32(int64_t{drawYBefore} - hero.drawY));
  }
}

// Put back inside a looping map, the view moves by the same map size, so
// the picture does not jump.
void WrapHeroAndView(Hero& hero) {
  MapState& map = *TheMapState;
  const LoopWrap wrapped = WrapOntoLoopingMap(hero);
  // Four chips of quarter pixels make one tile, so a map 20 tiles wide with a chip size of 16
  // measures 1280.
  const int64_t mapWide = 4 * int64_t{ChipSize} * GetMapWidth(map), mapHigh = 4 * int64_t{ChipSize} * GetMapHeight(map);
  map.scrollX = HoldInt32(map.scrollX - wrapped.x * mapWide);
  map.scrollY = HoldInt32(map.scrollY - wrapped.y * mapHigh);
}

// The step the follower takes: the history's entry for it (none where the
// history ends), or the single slot.
int32_t FollowerStep(const Hero& hero, int64_t index) {
  if (hero.singleSlotFollowers) return hero.lastStepDirection;
  if (index < 0 || static_cast<size_t>(index) >= hero.stepHistory.size()) return 0;
  return hero.stepHistory[static_cast<size_t>(index)];
}

uint8_t FollowerShadowNumber(const MainInterpreter& main, size_t follower) {
  const int32_t entry = follower < main.followerShadowNumbers.size() ? main.followerShadowNumbers[follower] : -1;
  // An entry of -1, or none for this follower, means the party's number; entries below -1 become
  // 255.
  if (entry == -1) return static_cast<uint8_t>(main.partyShadowNumber);
  return entry < -1 ? 255 : static_cast<uint8_t>(entry);
}

}  // namespace

void SetShadowNumber(Character& character, uint8_t number) {
  if (character.byteList.empty()) character.byteList.resize(1);
  character.byteList[0] = number;
}

void ConstructHero(Hero& hero, const GameInfo& info, const MainInterpreter& interpreter) {
  hero = Hero();
  ConstructCharacter(hero, info);
  // Set again after ConstructCharacter, so both hold whatever that call writes.
  hero.isParty = 1;
  hero.slidesOnBlockedDiagonal = 1;
  TakePartyShadowNumber(hero, interpreter);
  for (int n = 1; n <= Hero::kFollowerCount; ++n) {
    // The followers made by Hero() lack the game's movement settings, so each is replaced.
    hero.followers[static_cast<size_t>(n - 1)] = ConstructFollower(n, info);
  }
}

void CenterCameraOn(int32_t tx, int32_t ty) {
  MapState& map = *TheMapState;
  const int64_t chip = ChipSize;
  // For tile 20 and a chip size of 16 this is 1280 - 608 = 672 quarter pixels, or 10.5 tiles,
  // which leaves the hero 9.5 tiles from the left edge.
  int64_t x = 4 * chip * tx - kCentreColumnChips * chip;
  int64_t y = 4 * chip * ty - kCentreRowChips * chip;
  // The limit of 0 is applied last, so a map narrower than the 20 tiles of the view starts at its
  // left edge: 15 tiles give -320, raised to 0.
  if (!map.loopX) x = std::max<int64_t>(std::min(x, 4 * chip * (int64_t{GetMapWidth(map)} - 20)), 0);
  if (!map.loopY) y = std::max<int64_t>(std::min(y, 4 * chip * (int64_t{GetMapHeight(map)} - 15)), 0);
  map.scrollX = HoldInt32(x);
  map.scrollY = HoldInt32(y);
}

void PlaceCharacterAndCenter(Hero& hero, int32_t tx, int32_t ty) {
  PlaceCharacter(hero, *TheMapState, tx, ty);
  CenterCameraOn(tx, ty);
}

void UpdateHero(Hero& hero) {
  const MainInterpreter& main = *TheMainInterpreter;
  const bool wasMoving = UpdateMovingFlag(hero);
  const int32_t startX = hero.x, startY = hero.y;
  if (hero.loadedShadowNumber != main.partyShadowNumber) {
    SetShadowNumber(hero, static_cast<uint8_t>(main.partyShadowNumber));
  }
  // Input waits until the last step has been drawn to its end.
  if (!wasMoving && HeroMayAct(hero)) TakeDirectionInput(hero);
  // Must be read before TickCharacter, because FollowWithView scrolls by the difference.
  const int32_t drawXBefore = hero.drawX, drawYBefore = hero.drawY;
  // Catches a step begun and finished within one update, which wasMoving, read before the input,
  // cannot show. The flag is kept until the hero comes to rest.
  if (hero.x != startX || hero.y != startY) hero.stepped = 1;
  TickCharacter(hero);
  if (AutonomousMovesAllowed() && FrequencyWaitOver(hero) && hero.moveType == 1) RunMoveRoute(hero);
  // Comes after the hero's own moves, so a step recorded in this update moves the followers
  // without a frame's delay.
  UpdateFollowers(hero);
  FollowWithView(hero, drawXBefore, drawYBefore);
  WrapHeroAndView(hero);
  if (IsCharacterMoving(hero)) return;
  if (wasMoving || hero.stepped) {
    hero.stepped = 0;
    TouchEventsHere(TriggerKinds({3, 4}));
  }
  if (IsCharacterMoving(hero) || !HeroMayAct(hero) || !TheInputState->gameButtonsPressed[kDecide]) return;
  // The key starts only kind 0 on the hero's own cell, but kinds 0, 1 and 2 in front of it.
  TouchEventsHere(TriggerKinds({0}));
  TouchFacedEvent(TriggerKinds({0, 1, 2}));
}

void PushStepHistory(Hero& hero, int32_t direction) {
  if (hero.singleSlotFollowers) {
    hero.lastStepDirection = direction;
  } else {
    // The newest step stands at the front, so a higher index reaches further back in time.
    hero.stepHistory.insert(hero.stepHistory.begin(), direction);
  }
  hero.stepRecorded = 1;
}

void GatherFollowers(Hero& hero) {
  for (Character& follower : hero.followers) {
    follower.x = hero.x;
    follower.y = hero.y;
    follower.drawX = hero.drawX;
    follower.drawY = hero.drawY;
  }
  // A 0 stands for no step; old steps left here would lead the followers away from the hero's
  // cell.
  hero.stepHistory.assign(kStepHistoryLength, 0);
}

void UpdateFollowers(Hero& hero) {
  const MainInterpreter& main = *TheMainInterpreter;
  // At least 1, so that no follower reads entry 0, the step the hero has just taken.
  const int64_t spacing = std::max<int64_t>(main.followerSpacing, 1);
  for (size_t i = 0; i < hero.followers.size(); ++i) {
    Character& follower = hero.followers[i];
    follower.moveSpeed = hero.moveSpeed;
    SetShadowNumber(follower, FollowerShadowNumber(main, i));
    // Follower i + 1 takes the step the hero made spacing * (i + 1) steps before the newest: with
    // a spacing of 2, the third follower reads entry 6.
    if (hero.stepRecorded) StepCharacter(follower, FollowerStep(hero, spacing * static_cast<int64_t>(i + 1)), true);
    TickCharacter(follower);
    WrapOntoLoopingMap(follower);
  }
  if (hero.stepRecorded) {
    if (!hero.stepHistory.empty()) hero.stepHistory.pop_back();
    // Cleared only after the loop, since each follower tests it.
    hero.stepRecorded = 0;
  }
}
