// The parts of a plain save body (the bytes after the 20-byte header) read
// with the game's own record readers, in their order, as a read into a slot
// takes them (the map's tiles stepped over, the pictures left detached).
#pragma once

#include "game/core/replay_log.h"
#include "game/data/files/save_buffer.h"
#include "game/data/records/database.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/variables/variable_store.h"
#include "game/display/picture_list.h"
#include "game/world/characters/hero.h"
#include "game/world/map_state.h"

#include <string>

struct SaveBodyRead {
  explicit SaveBodyRead(const std::string& body);

  // True when every part read whole and the body ended at its last marker.
  // The saved random state becomes the game's (GameRandom).
  bool Read();

  SaveBuffer save;
  std::string title;
  MapState map;
  MainInterpreter interpreter;
  VariableStore variables;
  Hero hero;
  PictureList pictures;
  Database variableDb;
  ReplayLog replay;
  int32_t replayAt = 0;  // where the replay log begins in the body
  uint8_t lastMarker = 0;
};
