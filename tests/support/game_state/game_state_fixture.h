// A test with a freshly built game state in the game scene, torn down again at its end so
// that nothing of it reaches the next test; message boxes, banners and
// process exits are recorded, and a temporary game folder is read through
// the library's plain files.
#pragma once

#include "engine/core/files/file_table.h"
#include "game/core/game_state.h"
#include "game/data/records/common_event.h"
#include "game/data/records/database.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/state/system_state.h"
#include "game/data/variables/variable_store.h"
#include "game/world/characters/hero.h"
#include "game/world/map_state.h"
#include "game/world/world_objects.h"
#include "tests/support/environment/recording_banner.h"
#include "tests/support/environment/recording_hooks.h"
#include "tests/support/game_files/temp_game_folder.h"

#include <gtest/gtest.h>

class GameState : public ::testing::Test {
protected:
  void SetUp() override {
    InstallFileFunctionTable(nullptr);
    BuildGameState();
    // The temporary folder is the game folder, the one place the game writes.
    GameFolder = folder_.Path() + "/";
    // The game scene runs, as after the start block.
    TheSystemState->sceneNumber = kSceneGame;
  }
  void TearDown() override { TearDownGameState(); }

  // The first lines of the banners shown so far, past the first `from`.
  std::vector<std::string> BannerLines(size_t from = 0) const {
    std::vector<std::string> lines;
    const auto& banners = banner_.Banners();
    for (size_t i = from; i < banners.size(); ++i) lines.push_back(banners[i].lines[0]);
    return lines;
  }

  RecordingHooks hooks_;
  RecordingBanner banner_;
  TempGameFolder folder_;
};
