// The demo game kept over a thousand bytes deep, in folders with Japanese
// names (UTF-8 on disk), as a game deep in a home folder is: it plays as it
// does from a short folder, its graphs come back from their files after a
// device loss, and it writes its own files into its folder.
#include "engine/graphics/graphics_system.h"
#include "engine/graphics/graphs/graph_loading_texts.h"
#include "tests/game/core/game_run_fixture.h"
#include "tests/game/core/step_recorder.h"
#include "tests/support/game_files/deep_folder.h"
#include "tools/demo_game/demo_game.h"

#include <string>

namespace {

constexpr int kFrames = 60, kLossPass = 30;

StepRecorder recorder;

// The display lost in the middle of the run: surfaces and screens are made
// anew, and every graph is reloaded from its file in the folder it came from.
void LoseTheDevice(const std::string& step) {
  if (step == "passBegins" && recorder.passes == kLossPass) RestoreGraphicsAfterDeviceLoss();
}

class DeepGameFolder : public GameRunTest {
protected:
  // Test play of the game folder; the last frame and the variables go to
  // work_ under the name.
  int PlayFrom(const std::string& folder, const std::string& name) {
    HeadlessOptions options;
    options.folder = folder;
    options.frames = kFrames;
    options.commandLine = "Test_Of_Main";
    options.pngFrames[kFrames] = work_.PathOf(name + ".png");
    options.variablesOut = work_.PathOf(name + ".txt");
    return Play(options);
  }

  TempFolder work_;
};

}  // namespace

TEST_F(DeepGameFolder, TheDemoPlaysAsFromAShortFolderThroughADeviceLoss) {
  ASSERT_EQ(PlayFrom(Folder(), "short"), 0);

  const std::string deep = work_.PathOf(DeepJapaneseFolder(1000));
  ASSERT_GT(deep.size(), 1000u);
  WriteDemoGame(deep);
  recorder = StepRecorder{};
  recorder.after = LoseTheDevice;
  RecordFrameSteps(&recorder);
  const int code = PlayFrom(deep, "deep");
  RecordFrameSteps(nullptr);
  ASSERT_EQ(code, 0);
  ASSERT_GT(recorder.passes, kLossPass);

  const std::string frame = work_.Read("deep.png");
  ASSERT_FALSE(frame.empty());
  EXPECT_EQ(frame, work_.Read("short.png"));
  EXPECT_EQ(WithoutClockValues(work_.Read("deep.txt")), WithoutClockValues(work_.Read("short.txt")));
  // Test play keeps its log in the game folder; the reload was logged there.
  const std::string log = work_.Read(DeepJapaneseFolder(1000) + "/Log.txt");
  const std::string restoring(kMsgRestoringGraphs, sizeof kMsgRestoringGraphs - 2);  // without its line end
  EXPECT_NE(log.find(restoring), std::string::npos);
  EXPECT_EQ(work_.Read(DeepJapaneseFolder(1000) + "/Game.ini").substr(0, 8), "Start=0\r");
  EXPECT_TRUE(Banners().empty()) << testing::PrintToString(Banners());
}
