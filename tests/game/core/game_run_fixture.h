// Whole runs of the player in this process: the demo game (or a folder made
// from it) played through the player's start-up by the headless runner, the
// message boxes and process ends recorded through the hooks. Before and after
// each run the library's records are put back to their state at process
// start, so runs follow each other in one test.
#pragma once

#include "game/data/screen/error_banner.h"
#include "tests/support/environment/recording_hooks.h"
#include "tests/support/temp_folder.h"
#include "tools/headless_runner/headless_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

// The drawing path a run is pinned to, by the game's own setting (Game.ini's
// SoftModeFlag): software images (1), or the library's default (0), which
// draws through Direct3D. Frames and their hashes are kept per path.
enum class DrawMode { SoftwareImages, Direct3D };
// The path's name as DrawnIn() gives it: "software images", "Direct3D"
// (and "DirectDraw" for a run that drew through neither).
const char* DrawModeName(DrawMode mode);
// Test output names the mode.
void PrintTo(DrawMode mode, std::ostream* out);
// The mode as the name of a test run in it: "SoftwareImages", "Direct3D".
std::string DrawModeTestName(const testing::TestParamInfo<DrawMode>& info);

class GameRunTest : public testing::Test {
public:
  void SetUp() override;
  void TearDown() override;
  // The game folder emptied and the demo game written into it again.
  void FreshDemoGame();
  // The same, its Game.ini starting the game in the draw mode.
  void FreshDemoGame(DrawMode mode);

  // Runs the game folder (the demo game unless the options name one) for
  // the options' frames; the exit code, a recorded process end's included.
  int Play(HeadlessOptions options);
  // The options of a run of the frames that records the script's input into
  // the log, or (record false) plays the log back.
  static HeadlessOptions RecordOrPlayBack(bool record, const std::string& script, const std::string& log, int frames);
  int Play(int frames, const std::string& commandLine = "");

  // The message boxes shown so far, "caption | text" in UTF-8.
  std::vector<std::string> Boxes() const;
  // The error banners shown so far (as a box or on the screen), their lines
  // joined by " | ", in UTF-8.
  static std::vector<std::string> Banners();
  // A file of the game folder, "" when missing; LF line ends.
  std::string GameFile(const std::string& name) const;
  // The numbers of the runner's variable dump ("ID value" a line) by ID;
  // texts and the map events' self variables ("MAP:ID") are left out.
  static std::map<int32_t, int32_t> NumericVariables(const std::string& dump);
  // The dump without the values that follow a clock, which no two runs
  // share: the play time and frame rates (system variables 29-32; the
  // library clock also moves by the waits for other threads) and the local
  // date and time (77-82).
  static std::string WithoutClockValues(const std::string& dump);
  // The drawing paths in force as the passes of the last run began, once
  // the library had started (DrawModeName's names).
  const std::set<std::string>& DrawnIn() const { return drawnIn_; }
  std::string Folder() const { return game_.Path(); }
  void Remove(const std::string& name) const;

  TempFolder game_;
  TempFolder locks_;
  RecordingHooks hooks_;
  std::optional<Seam<ErrorBannerShow>::Override> banner_;

private:
  std::set<std::string> drawnIn_;
};
