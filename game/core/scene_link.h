// The values of the game's system state that the debug keys and the title
// line share with the frame loop: the scene number (1 the game, 0 back to
// the start block), the title-information level and the frame-time history
// (five entries, newest first). The system state, built with the start-up,
// points the link at its own fields; until then the link's own values stand
// in, so these parts work, and are tested, on their own.
#pragma once

#include <cstdint>

struct SceneLink {
  int32_t* sceneNumber;
  int32_t* titleInformationLevel;
  int32_t* frameTimeHistory;
};

SceneLink& GetSceneLink();
// Points the link back at its own values, all 0.
void ResetSceneLink();
