// How the real frame steps (frame_steps.h) reach the game's services: each
// entry is a service bound to what it works on (a game-wide object, a part
// of the game scene, fixed arguments).
#pragma once

#include "game/core/game_scene.h"
#include "game/world/drawing/scene_map_part.h"

// The service on a game-wide object, with the entry's arguments after it.
template <auto Service, auto& Object, class... Arguments>
void OnObject(Arguments... arguments) {
  Service(*Object, arguments...);
}

// The service on a part of the game scene, reached through the members.
template <auto Service, auto... Members>
void OnScenePart(GameScene& scene) {
  Service((scene.*....*Members));
}

// The service with the entry's arguments, its result dropped.
template <auto Service, class... Arguments>
void ResultDropped(Arguments... arguments) {
  Service(arguments...);
}

// The service with fixed arguments.
template <auto Service, auto... Arguments>
void WithArguments() {
  Service(Arguments...);
}

// The map at the scene's scroll.
inline void DrawSceneMap(GameScene& scene) { DrawMap(scene.mapPart, scene.pixelScrollX, scene.pixelScrollY); }

// Nothing: the game does no work at the start of a pass.
inline void NothingAtPassStart() {}
