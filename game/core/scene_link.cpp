/*
 * Owns the one link and the zeroed values it first points at; callers redirect it by writing
 * through the reference, and a reset undoes that.
 */
#include "game/core/scene_link.h"

#include <algorithm>
#include <iterator>

namespace {

struct StandInValues {
  int32_t sceneNumber = 0;
  int32_t titleInformationLevel = 0;
  int32_t frameTimeHistory[5] = {};
};
StandInValues standIn;
SceneLink link{&standIn.sceneNumber, &standIn.titleInformationLevel, standIn.frameTimeHistory};

}  // namespace

SceneLink& GetSceneLink() { return link; }

void ResetSceneLink() {
  standIn = StandInValues{};
  link = SceneLink{&standIn.sceneNumber, &standIn.titleInformationLevel, standIn.frameTimeHistory};
}
