/*
 * Advances the current map by one frame and holds the decisions of characters that move by
 * themselves. UpdateMap works on TheMapState in a fixed order: event pages, scroll, shake, zoom,
 * events, common event runners, frame counter. Scroll and zoom are started elsewhere in the frame
 * by filling in their records, which the step functions here then work off frame by frame.
 */
#include "game/world/map_update.h"

#include "game/data/records/game_info.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/utilities/game_utilities.h"
#include "game/world/characters/character_movement.h"
#include "game/world/characters/hero.h"
#include "game/world/characters/move_route.h"
#include "game/world/map_events.h"
#include "game/world/map_state.h"
#include "game/world/world_arithmetic.h"
#include "game/world/world_objects.h"
#include "game/world/world_up_links.h"

#include <algorithm>

namespace {

constexpr int32_t kFrameCounterPeriod = 2400000;

// The last step is cut to what remains: 10 units at step 4 move 4, 4 and 2. The remainder shrinks
// even when the map's edge or the scroll lock holds the view, so a blocked scroll still comes to
// its end.
void StepMapScroll(MapState& map) {
  MapScroll& scroll = map.mapScroll;
  if (scroll.remainingX > 0) {
    const int32_t amount = std::min(scroll.stepX, scroll.remainingX);
    if (scroll.directionX == 4) ScrollMapLeft(amount);
    if (scroll.directionX == 6) ScrollMapRight(amount);
    scroll.remainingX = HoldInt32(std::max<int64_t>(int64_t{scroll.remainingX} - scroll.stepX, 0));
  }
  if (scroll.remainingY > 0) {
    const int32_t amount = std::min(scroll.stepY, scroll.remainingY);
    if (scroll.directionY == 2) ScrollMapDown(amount);
    if (scroll.directionY == 8) ScrollMapUp(amount);
    scroll.remainingY = HoldInt32(std::max<int64_t>(int64_t{scroll.remainingY} - scroll.stepY, 0));
  }
}

// The value shown `left` of `total` frames before the target is reached.
int32_t ZoomValue(int32_t target, int32_t start, int32_t left, int32_t total) {
  // From 100 to 200 with 3 of 10 frames left: 200 - 100 * 3 / 10 = 170. With no frames left the
  // result is the target.
  return HoldInt32(target - int64_t{DivideHeld((int64_t{target} - start) * left, total)});
}

void StepMapZoom(MapZoom& zoom) {
  if (zoom.framesLeft > 0) {
    // Counted down before the values are worked out, so the first frame already moves and the last
    // lands on the target: 100 to 200 in 4 frames shows 125, 150, 175, 200.
    if (--zoom.framesLeft == 0) zoom.startPercent = zoom.targetPercent;
    zoom.centreX = ZoomValue(zoom.targetX, zoom.startX, zoom.framesLeft, zoom.totalFrames);
    zoom.centreY = ZoomValue(zoom.targetY, zoom.startY, zoom.framesLeft, zoom.totalFrames);
    zoom.percent = ZoomValue(zoom.targetPercent, zoom.startPercent, zoom.framesLeft, zoom.totalFrames);
  } else {
    // A zoom started with n of 0 or less comes straight here and shows its target at the next
    // update.
    zoom.centreX = zoom.targetX;
    zoom.centreY = zoom.targetY;
    zoom.percent = zoom.targetPercent;
  }
}

// The shake's pixel offset: the swing value scaled by the tile size.
int32_t ShakeOffset(int32_t value) {
  const int64_t tile = TheGameInfo->Setting(kSettingChipSize);
  // With a setting of 32, a swing of 128 gives 2 pixels; a swing below 64 either way truncates to
  // 0.
  return static_cast<int32_t>(tile * value / 32 / 64);
}

}  // namespace

void UpdateMap() {
  MapState& map = *TheMapState;
  // A move route that writes a variable after this test sets pageRefresh, which the test can see
  // only at the next call.
  if (map.pageRefresh) RefreshEventPages();
  StepMapScroll(map);
  UpdateScreenShake();
  // Taken after UpdateScreenShake, so the offsets show this frame's swing.
  map.shakeOffsetX = ShakeOffset(map.screenShake[kShakeHorizontal].value);
  map.shakeOffsetY = ShakeOffset(map.screenShake[kShakeVertical].value);
  StepMapZoom(map.zoom);
  for (size_t i = 0; i < map.eventCharacters.size(); ++i) UpdateEvent(map.eventCharacters[i]);
  for (size_t i = 0; i < map.commonEventRunners.size(); ++i) {
    WorldInterpreterLinks->runCommonEventRunner(map.commonEventRunners[i]);
  }
  map.frameCounter = (map.frameCounter + 1) % kFrameCounterPeriod;
}

void StartMapZoom(int32_t x, int32_t y, int32_t percent, int32_t n) {
  MapZoom& zoom = TheMapState->zoom;
  // At least 1, since totalFrames is 0 before the first zoom and serves as the divisor below.
  const int32_t total = std::max(zoom.totalFrames, 1);
  // The start values come from the old targets, so they must be worked out before the targets are
  // replaced. Interrupting 100 to 200 halfway starts the new zoom at 150.
  zoom.startPercent = ZoomValue(zoom.targetPercent, zoom.startPercent, zoom.framesLeft, total);
  // From 100 percent the old centre is dropped and the new one holds for the whole zoom; otherwise
  // the centre glides over from where it is.
  if (zoom.startPercent == 100) {
    zoom.startX = x;
    zoom.startY = y;
  } else {
    zoom.startX = ZoomValue(zoom.targetX, zoom.startX, zoom.framesLeft, total);
    zoom.startY = ZoomValue(zoom.targetY, zoom.startY, zoom.framesLeft, total);
  }
  zoom.targetX = x;
  zoom.targetY = y;
  zoom.targetPercent = percent;
  zoom.totalFrames = zoom.framesLeft = n;
}

void DecideRandomMove(EventCharacter& event) {
  // Remainders 0 to 3 take a random step, 4 goes through StepByNumpadDirection, and 5 stands still
  // and restarts the wait that FrequencyWaitOver measures.
  switch (GameRandom(0) % 6) {
    case 4: StepByNumpadDirection(event); break;
    case 5: event.idleTimer = 0; break;
    default: ChooseRandomStep(event); break;
  }
}

void DecideMoveTowardHero(EventCharacter& event) {
  int64_t a, c;
  OffsetFrom(event, TheHero->x, TheHero->y, &a, &c);
  // The offsets on both axes are added without their signs: 12 and -8 make 20, which is already
  // too far to follow the hero.
  if (Magnitude(a) + Magnitude(c) >= 20) {
    ChooseRandomStep(event);
    return;
  }
  switch (GameRandom(0) % 6) {
    case 4: ChooseRandomStep(event); break;
    case 5: StepByNumpadDirection(event); break;
    default: ChooseStepTowardHero(event); break;
  }
}

bool AutonomousMovesAllowed() {
  MainInterpreter& main = *TheMainInterpreter;
  return main.autoMovesAllowed || !IsInterpreterRunning(main);
}

bool FrequencyWaitOver(const Character& character) {
  const int64_t frequency = character.moveFrequency;
  // Frequency 3 needs an idle timer above 3 * 3 * 20 = 180, so 181 is the first value that passes.
  return character.idleTimer > frequency * frequency * 20;
}

LoopWrap WrapOntoLoopingMap(Character& character) {
  const MapState& map = *TheMapState;
  LoopWrap wrapped;
  const int64_t columns = 2 * int64_t{GetMapWidth(map)}, rows = 2 * int64_t{GetMapHeight(map)};
  // Only a character whose drawn position has reached its cell is moved, so a step across the edge
  // is drawn to its end first. On a map 20 tiles wide (40 columns), x = -1 becomes 39 and the
  // result is -1.
  if (map.loopX && columns > 0 && character.drawX == DrawPositionOf(character.x) &&
      (character.x < 0 || character.x >= columns)) {
    wrapped.x = character.x < 0 ? -1 : 1;
    character.x = static_cast<int32_t>(PositiveRemainder(character.x, columns));
    // The drawn position jumps along with the cell; otherwise the two would lie a map apart.
    character.drawX = DrawPositionOf(character.x);
  }
  if (map.loopY && rows > 0 && character.drawY == DrawPositionOf(character.y) &&
      (character.y < 0 || character.y >= rows)) {
    wrapped.y = character.y < 0 ? -1 : 1;
    character.y = static_cast<int32_t>(PositiveRemainder(character.y, rows));
    character.drawY = DrawPositionOf(character.y);
  }
  return wrapped;
}
