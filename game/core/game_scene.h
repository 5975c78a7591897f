// The game scene: the object that runs the game screen. It keeps the
// drawing records of the map and its characters, the message and choice
// windows, the frame timing, and the scene callbacks indexed by the system
// state's scene number. The start-up builds one once the library runs and
// keeps it until the end, across every return to the title.
#pragma once

#include "game/display/game_windows.h"
#include "game/world/drawing/scene_map_part.h"

#include <cstdint>

struct GameScene;
using SceneCallback = void (*)(GameScene& scene);

struct GameScene {
  // The map part with its sprites, the windows with their graphics, the
  // frame timing at 60 frames a second; publishes the windows for the
  // graphics restore.
  GameScene();
  // Withdraws the windows from the graphics restore.
  ~GameScene();
  GameScene(const GameScene&) = delete;
  GameScene& operator=(const GameScene&) = delete;

  SceneMapPart mapPart;
  int32_t pixelScrollX = 0, pixelScrollY = 0;  // the map's scroll, in pixels
  MessageWindow messageWindow;
  ChoiceWindow choiceWindow;
  bool drawPermission = true;  // the next frame may draw
  float drawAccumulator = 0;   // a frame draws when it exceeds 1.0
  uint32_t frameStart = 0;     // ms of the library clock
  int32_t framePeriod = 17, baseFramePeriod = 17, threeFramePeriod = 50;
  int32_t durations[3] = {17, 17, 17};  // the last three frames, newest first
  SceneCallback callbacks[2];           // by scene number 0 and 1
};

// Runs the callback of the scene number: the game loop for the game scene,
// nothing for 0 (the start block comes next). Other numbers do nothing.
void DispatchScene(GameScene& scene);
