#include "game/event/game_queries.h"

#include "game/event/event_world.h"

int32_t CurrentSceneNumber() { return 1; }
bool GameStateReplaced() { return false; }
bool TransitionHoldsInterpreters() { return false; }

bool ScrollWaitHolds() {
  constexpr bool scrollWaitFlag = false;  // the map-scroll command sets it
  return scrollWaitFlag && GetEventWorld().mapScrolls();
}

bool PendingTransferMap(int32_t*) { return false; }
int32_t GetPictureValue(int32_t, int32_t) { return -1; }
int32_t GetSoundValue(int32_t) { return -1; }
int32_t GetMouseValue(int32_t) { return 0; }

void GetMousePosition(int32_t* x, int32_t* y) {
  *x = 0;
  *y = 0;
}
