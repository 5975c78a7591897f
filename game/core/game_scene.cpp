/*
 * Sets up the game scene and selects what runs for the current scene number. The window pointers
 * published by the constructor point into the scene itself, so the destructor must clear them
 * before the windows are gone.
 */
#include "game/core/game_scene.h"

#include "game/core/game_frame.h"
#include "game/core/game_loop.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/state/system_state.h"

namespace {

void EmptySceneCallback(GameScene&) {}
void GameSceneCallback(GameScene& scene) { RunGameLoop(scene); }

}  // namespace

GameScene::GameScene() : callbacks{EmptySceneCallback, GameSceneCallback} {
  RebuildSceneSprites(*this);
  LoadMessageCursorGraphic(messageWindow);
  LoadChoiceWindowGraphics(choiceWindow);
  drawAccumulator = TheMainInterpreter->drawRatio;
  TheMessageWindow = &messageWindow;
  TheChoiceWindow = &choiceWindow;
}

GameScene::~GameScene() {
  TheMessageWindow = nullptr;
  TheChoiceWindow = nullptr;
}

void DispatchScene(GameScene& scene) {
  const int32_t number = TheSystemState->sceneNumber;
  // The number indexes a table of two entries, so others, such as the quit scene, must not reach
  // it.
  if (number == kSceneStartBlock || number == kSceneGame) scene.callbacks[number](scene);
}
