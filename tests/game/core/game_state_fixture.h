// A test with the game's state objects freshly reset, recording message
// boxes, banners and process exits, and a temporary game folder read through
// the library's plain files.
#pragma once

#include "engine/core/file_table.h"
#include "game/core/common_event.h"
#include "game/core/database.h"
#include "game/core/game_objects.h"
#include "game/core/game_values.h"
#include "game/core/main_interpreter.h"
#include "game/core/variable_store.h"
#include "game/world/hero.h"
#include "game/world/map_state.h"
#include "tests/support/recording_banner.h"
#include "tests/support/recording_hooks.h"
#include "tests/support/temp_game_folder.h"

#include <gtest/gtest.h>

class GameState : public ::testing::Test {
protected:
  void SetUp() override {
    InstallFileFunctionTable(nullptr);
    ChipSize = 32;
    DbReadErrorFlag = false;
    TheSystemDatabase = Database();
    TheUserDatabase = Database();
    TheVariableDatabase = Database();
    TheCommonEventList = CommonEventList();
    TheMapState = MapState();
    TheHero = Hero();
    TheMainInterpreter = MainInterpreter();
    TheVariableStore = VariableStore();
  }

  // The first lines of the banners shown so far.
  std::vector<std::string> BannerLines() const {
    std::vector<std::string> lines;
    for (const auto& b : banner_.Banners()) lines.push_back(b.lines[0]);
    return lines;
  }

  RecordingHooks hooks_;
  RecordingBanner banner_;
  TempGameFolder folder_;
};
