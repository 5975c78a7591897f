/*
 * Answers the interpreter's questions straight from the shared state objects on each call, so
 * nothing is cached here and those objects must exist first. Of the fields touched directly, only
 * the scroll wait flag is ever written; the others are just read.
 */
#include "game/event/game_queries.h"

#include "game/data/input/input_state.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/state/system_state.h"
#include "game/display/display_objects.h"
#include "game/display/picture_list.h"
#include "game/world/characters/hero.h"
#include "game/world/map_state.h"
#include "game/world/map_update.h"
#include "game/world/world_objects.h"

int32_t CurrentSceneNumber() { return TheSystemState->sceneNumber; }
bool GameStateReplaced() { return TheSystemState->restartFlag != 0; }

bool TransitionHoldsInterpreters() {
  const SystemState& state = *TheSystemState;
  return state.transitionActive != 0 && state.waitForTransition != 0;
}

bool ScrollWaitHolds() {
  SystemState& state = *TheSystemState;
  if (!state.scrollWait) return false;
  if (IsMapScrolling()) return true;
  // The flag falls here, when someone asks after the scroll has ended, so a later scroll holds
  // nobody until the flag is set again.
  state.scrollWait = 0;
  return false;
}

bool ForcedRouteRuns() {
  const Hero& hero = *TheHero;
  if (hero.forcedRoute) return true;
  for (const Character& follower : hero.followers) {
    if (follower.forcedRoute) return true;
  }
  for (const EventCharacter& event : TheMapState->eventCharacters) {
    if (event.forcedRoute) return true;
  }
  return false;
}

bool PendingTransferMap(int32_t* map) {
  // On false the caller's map is left as it was, so test the result before using it.
  if (!TheSystemState->transferPending) return false;
  *map = TheSystemState->transferMap;
  return true;
}

int32_t GetPictureValue(int32_t picture, int32_t code) { return GetPictureInfo(*ThePictureList, picture, code); }
int32_t GetMouseValue(int32_t code) {
  const InputState& input = *TheInputState;
  switch (code) {
    case 7:
    case 8:
    case 9: {
      // Code 8 gives index 1. A press outranks a hold: a button with both set reads 2.
      const size_t button = static_cast<size_t>(code - 7);  // left, right, middle
      return input.mousePressed[button] ? 2 : input.mouseHeld[button] ? 1 : 0;
    }
    case 10: return input.wheel;
    case 11: return input.mouseMoveX;
    case 12: return input.mouseMoveY;
    default: return 0;
  }
}

void GetMousePosition(int32_t* x, int32_t* y) {
  *x = TheInputState->mouseX;
  *y = TheInputState->mouseY;
}
