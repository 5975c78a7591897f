// The demo's save point played headless: the hero walks up to the crystal
// and decides; its message in the window offers Save, Load and Leave. Save
// writes slot 1 through the game's save command and says so; after a walk
// away and back, Load puts the game back as it was saved (the hero where he
// stood, the frame counter where it was), with no window left up. A load
// with nothing saved says so and the game goes on.
#include "tools/demo_game/demo_save_point.h"
#include "game/data/state/data_objects.h"
#include "game/data/variables/variable_store.h"
#include "game/display/display_objects.h"
#include "game/display/game_windows.h"
#include "game/display/message_window.h"
#include "game/display/picture_list.h"
#include "game/world/characters/hero.h"
#include "game/world/world_objects.h"
#include "platform/sjis.h"
#include "tests/game/core/game_run_fixture.h"
#include "tests/game/core/step_recorder.h"
#include "tools/demo_game/demo_game.h"
#include "tools/demo_game/demo_window.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// From the start (9, 7): two tiles right, below the crystal at (11, 6), a
// tap up to face it, decide. The message types; its choice takes decide
// (the first row, Save) or down and decide (Load). A third decide closes
// what the save point says then.
constexpr char kToTheCrystal[] = "5 keydown Right\n21 keyup Right\n25 keydown Up\n27 keyup Up\n35 key Z\n";
// Save; close the message; two tiles left and back; face the crystal
// again, decide, down and decide: Load.
constexpr char kSaveThenLoad[] =
    "75 key Z\n110 key Z\n"
    "120 keydown Left\n136 keyup Left\n140 keydown Right\n156 keyup Right\n160 keydown Up\n162 keyup Up\n"
    "170 key Z\n210 key Down\n215 key Z\n";
constexpr char kLoadOnly[] = "75 key Down\n80 key Z\n";
constexpr int kFrames = 260;

// What a frame holds as its pass begins.
struct Sample {
  int32_t heroX = 0, heroY = 0;  // half tiles
  int32_t frameCount = 0;        // the demo's parallel frame counter
  bool windowUp = false;         // the window picture is shown
  std::string message;           // the open message's text, UTF-8 ("" when none is open)
};

// The samples of the run, one a pass (index 0 unused).
std::vector<Sample> samples;
StepRecorder recorder;

void TakeSample() {
  if (recorder.passes > kFrames) return;
  Sample& s = samples[static_cast<size_t>(recorder.passes)];
  s.heroX = TheHero->x;
  s.heroY = TheHero->y;
  s.frameCount = ReadIntVariable(*TheVariableStore, kDemoFrameCountVariable);
  s.windowUp = FindPicture(*ThePictureList, kDemoWindowPicture) != nullptr;
  if (TheMessageWindow->open) s.message = SjisToUtf8(TheMessageWindow->textState.sourceText);
}

class DemoSavePoint : public GameRunTest {
protected:
  // Plays the demo with the script, sampling every pass as it begins.
  void PlayScript(const std::string& script) {
    samples.assign(kFrames + 1, Sample());
    recorder = StepRecorder{};
    recorder.after = [](const std::string& step) {
      if (step == "passBegins") TakeSample();
    };
    RecordFrameSteps(&recorder);
    HeadlessOptions options;
    options.frames = kFrames;
    options.script = script;
    EXPECT_EQ(Play(options), 0);
    RecordFrameSteps(nullptr);
  }
  // The frames whose open message holds the text.
  static std::vector<int> FramesSaying(const std::string& text) {
    std::vector<int> frames;
    for (int frame = 1; frame <= kFrames; ++frame) {
      if (samples[static_cast<size_t>(frame)].message.find(text) != std::string::npos) frames.push_back(frame);
    }
    return frames;
  }
  bool SaveFileExists() const { return std::filesystem::exists(Folder() + "/Save/SaveData01.sav"); }
};

}  // namespace

TEST_F(DemoSavePoint, SavesIntoSlotOneAndLoadsTheGameBackAsItWasSaved) {
  PlayScript(std::string(kToTheCrystal) + kSaveThenLoad);
  ASSERT_TRUE(SaveFileExists());
  const std::vector<int> saved = FramesSaying(kDemoSavedText);
  ASSERT_FALSE(saved.empty()) << "the save point says the game is saved";
  EXPECT_GT(saved.front(), 75);
  EXPECT_LT(saved.back(), 112);
  EXPECT_TRUE(FramesSaying(kDemoNothingSavedText).empty());
  // The message stood in front of the window.
  for (int frame : saved) EXPECT_TRUE(samples[static_cast<size_t>(frame)].windowUp) << frame;

  // Where the hero stood and what the counter held as the save was made
  // (the frame after decide picked Save), and just before the load.
  const Sample& atSave = samples[saved.front()];
  const Sample& beforeLoad = samples[214];
  EXPECT_EQ(atSave.heroX, 2 * kDemoSavePointX);
  EXPECT_GT(atSave.heroY, 2 * kDemoSavePointY);
  EXPECT_GT(beforeLoad.frameCount, atSave.frameCount + 100);
  // The load put the counter back to the save's and the game went on from
  // there, the hero where he was saved, no window up, no message open.
  const Sample& end = samples[kFrames];
  EXPECT_LT(end.frameCount, atSave.frameCount + 60);
  EXPECT_EQ(end.heroX, atSave.heroX);
  EXPECT_EQ(end.heroY, atSave.heroY);
  EXPECT_FALSE(end.windowUp);
  EXPECT_EQ(end.message, "");
  EXPECT_TRUE(Banners().empty()) << testing::PrintToString(Banners());
  EXPECT_TRUE(Boxes().empty()) << testing::PrintToString(Boxes());
}

TEST_F(DemoSavePoint, LoadingWithNothingSavedSaysSoAndTheGameGoesOn) {
  PlayScript(std::string(kToTheCrystal) + kLoadOnly + "120 key Z\n");
  EXPECT_FALSE(SaveFileExists());
  const std::vector<int> nothing = FramesSaying(kDemoNothingSavedText);
  ASSERT_FALSE(nothing.empty());
  EXPECT_TRUE(samples[nothing.front()].windowUp);
  // The counter ran on; the message closed with decide and took its window.
  const Sample& end = samples[kFrames];
  EXPECT_GE(end.frameCount, kFrames - 2);
  EXPECT_FALSE(end.windowUp);
  EXPECT_EQ(end.message, "");
}
