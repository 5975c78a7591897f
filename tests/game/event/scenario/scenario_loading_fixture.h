// Tests of scenario folder loading: a fresh game state whose game folder is
// a temporary folder (the current folder too), a manager of the test's own,
// and a fake clock, so slices sleep out their 20 ms at once.
#pragma once

#include "game/event/scenario/scenario_loading.h"
#include "tests/support/environment/fake_clock.h"
#include "tests/support/game_files/scenario_folder_writer.h"
#include "tests/support/game_state/game_state_fixture.h"

#include <string>
#include <vector>

class ScenarioLoading : public GameState {
protected:
  void SetUp() override {
    GameState::SetUp();
    GameFolder = folder_.Path() + "/";
    DataFolder = GameFolder + "\\Data\\";
  }

  // Every banner shown so far, its three lines each.
  std::vector<std::vector<std::string>> Banners() const {
    std::vector<std::vector<std::string>> all;
    for (const ErrorBannerLayout& b : banner_.Banners()) all.push_back({b.lines[0], b.lines[1], b.lines[2]});
    return all;
  }
  // Every message box shown so far: text and caption.
  std::vector<std::pair<std::string, std::string>> Boxes() const {
    std::vector<std::pair<std::string, std::string>> all;
    for (const RecordedMessageBox& box : hooks_.MessageBoxes()) all.emplace_back(box.text, box.caption);
    return all;
  }

  static std::vector<std::string> FileNames(const std::vector<ScenarioEvent>& events) {
    std::vector<std::string> names;
    for (const ScenarioEvent& event : events) names.push_back(event.fileName);
    return names;
  }
  static std::vector<std::string> Paths(const std::vector<ScenarioDataFileEntry>& entries) {
    std::vector<std::string> paths;
    for (const ScenarioDataFileEntry& entry : entries) paths.push_back(entry.path);
    return paths;
  }
  // The list flags that are set.
  std::vector<int> SetFlags() const {
    std::vector<int> set;
    for (size_t i = 0; i < manager_.listFlags.size(); ++i) {
      if (manager_.listFlags[i]) set.push_back(static_cast<int>(i));
    }
    return set;
  }

  FakeClock clock_;
  ScenarioManager manager_;
};
