// What a frame benchmark of the game draws on: recording hooks and error
// banner (nothing shown), a temporary game folder, the game's objects built
// with the plain file table, and a software screen of the given depth;
// torn down in the reverse order when it goes.
#pragma once

#include "engine/core/files/file_table.h"
#include "game/core/game_state.h"
#include "tests/support/environment/recording_banner.h"
#include "tests/support/environment/recording_hooks.h"
#include "tests/support/game_files/temp_game_folder.h"
#include "tests/support/graphics/started_screen.h"

#include <optional>

class BenchGameScreen {
public:
  explicit BenchGameScreen(int bits) {
    InstallFileFunctionTable(nullptr);
    BuildGameState();
    screen_.emplace(bits);
  }
  ~BenchGameScreen() {
    screen_.reset();
    TearDownGameState();
  }
  BenchGameScreen(const BenchGameScreen&) = delete;
  BenchGameScreen& operator=(const BenchGameScreen&) = delete;

  bool Started() const { return screen_->Started(); }
  TempGameFolder& Folder() { return folder_; }

private:
  RecordingHooks hooks_;
  RecordingBanner banner_;
  TempGameFolder folder_;
  std::optional<StartedScreen> screen_;
};
