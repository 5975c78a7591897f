// The test play's overlay of loaded resources in real frames, in both
// drawing modes: the demo's scene of pictures (its images, the map's sounds
// and sheets loaded) reached by one recorded walk, with F8 held through the
// runner's event script. The overlay's texts show in their
// colours where its layout puts them, over a frame that is otherwise the
// frame without it; outside test play, or once F8 is up, the frame is the
// one without it.
#include "game/data/records/database.h"
#include "game/data/screen/graphic_cache.h"
#include "game/data/sound/sound_manager.h"
#include "game/data/state/data_objects.h"
#include "game/display/display_objects.h"
#include "game/display/picture_list.h"
#include "tests/game/core/game_run_fixture.h"
#include "tests/game/core/screen_pixels.h"
#include "tests/game/core/step_recorder.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Onto the scene's tile (its pictures are settled by frame 30), then F8
// held from frame 28 to 32.
constexpr char kWalkUp[] = "5 keydown Up\n21 keyup Up\n";
constexpr char kHoldF8[] = "28 keydown F8\n33 keyup F8\n";
constexpr int kHeld = 30, kReleased = 36;
constexpr char kTestPlay[] = "Test_Of_Main";

// The overlay's layout: lines 16 pixels apart, the graphic cache's column
// at x 320, the pictures' numbers from y 240, 80 pixels apart, eight a line.
constexpr int kLine = 16, kRightColumn = 320, kNumbersTop = 240, kNumberSpacing = 80, kNumbersPerLine = 8;
// The size-3 font's glyphs stay within this many rows below a text's top,
// and at most a row above it (the Direct3D path's glyph quads reach a
// little further than the software path's).
constexpr int kGlyphRows = 4, kRowsAbove = 1;
// A colour channel on the game's 16-bit screen is within this of the 8-bit
// value it was drawn in.
constexpr int kScreenStep = 8;
constexpr uint32_t kWhite = 0xFFFFFF, kHeadingRed = 0xFF7878;

// What the game held loaded as it presented the frame kHeld.
struct Loaded {
  int pictures = 0, images = 0, sounds = 0, graphics = 0;
};

StepRecorder recorder;
Loaded loaded;

void NoteLoaded(const std::string& step) {
  if (step != "presentFrame" || recorder.passes != kHeld) return;
  loaded = {static_cast<int>(ThePictureList->pictures.size()), static_cast<int>(ThePictureImageCache->entries.size()),
            CountLoadedSounds(*TheSoundManager, *TheSystemDatabase), static_cast<int>(TheGraphicCache->slots.size())};
}

// Where one text of the overlay may leave pixels, right and bottom exclusive,
// and the colour it is drawn in.
struct TextBox {
  int left, top, right;
  uint32_t colour;
  bool Holds(int x, int y) const { return x >= left && x < right && y >= top - kRowsAbove && y < top + kGlyphRows; }
};

// The texts the overlay draws for what is loaded: down the left from the
// top the counts, the pictures' heading (red), the images' files, the
// sounds' heading and files; from (320, 16) the graphics' heading and
// files; the pictures' numbers.
std::vector<TextBox> OverlayTexts(const Loaded& l) {
  std::vector<TextBox> boxes;
  const int leftLines = 1 + 1 + l.images + 1 + l.sounds;
  for (int line = 0; line < leftLines; ++line) {
    boxes.push_back({0, line * kLine, kRightColumn, line == 1 ? kHeadingRed : kWhite});
  }
  for (int line = 1; line <= 1 + l.graphics; ++line) boxes.push_back({kRightColumn, line * kLine, 640, kWhite});
  for (int i = 0; i < l.pictures; ++i) {
    const int left = i % kNumbersPerLine * kNumberSpacing;
    boxes.push_back({left, kNumbersTop + i / kNumbersPerLine * kLine, left + kNumberSpacing, kWhite});
  }
  return boxes;
}

// Whether a text pixel drawn in the colour over what lay there shows it: the
// glyphs are antialiased, so each channel lies between the two.
bool DrawnOver(uint32_t pixel, uint32_t under, uint32_t colour) {
  for (int shift : {16, 8, 0}) {
    const int p = static_cast<int>(pixel >> shift & 0xFF), u = static_cast<int>(under >> shift & 0xFF),
              c = static_cast<int>(colour >> shift & 0xFF);
    if (p < std::min(u, c) - kScreenStep || p > std::max(u, c) + kScreenStep) return false;
  }
  return true;
}

// The pixels in which two frames differ, outside the played time's corner.
std::vector<std::pair<int, int>> Differing(const RgbFrame& a, const RgbFrame& b) {
  std::vector<std::pair<int, int>> pixels;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (!InTextCorner(x, y) && a.At(x, y) != b.At(x, y)) pixels.emplace_back(x, y);
    }
  }
  return pixels;
}

// One draw mode's runs of the same walk: test play with F8 held (the walk
// recorded), test play without it and normal play with F8 held (played
// back).
struct OverlayRuns {
  std::map<int, RgbFrame> heldInTestPlay, testPlay, heldInNormalPlay;
  Loaded loaded;
};

class ResourceOverlayRun : public GameRunTest, public testing::WithParamInterface<DrawMode> {
protected:
  // The runs, made once per draw mode for both tests.
  const OverlayRuns& Runs() {
    static std::map<DrawMode, OverlayRuns> runsByMode;
    auto [at, first] = runsByMode.try_emplace(GetParam());
    if (first) at->second = MakeRuns();
    return at->second;
  }

private:
  OverlayRuns MakeRuns() {
    OverlayRuns runs;
    FreshDemoGame(GetParam());
    recorder = StepRecorder{};
    recorder.after = NoteLoaded;
    RecordFrameSteps(&recorder);
    runs.heldInTestPlay = Run("held-test", kTestPlay, true, std::string(kWalkUp) + kHoldF8);
    RecordFrameSteps(nullptr);
    runs.loaded = loaded;
    runs.testPlay = Run("test", kTestPlay, false, "");
    runs.heldInNormalPlay = Run("held-normal", "", false, kHoldF8);
    return runs;
  }

  // A run with the command line and the script: the walk recorded (the log
  // keeps the walk, not F8), or played back; frames kHeld and kReleased.
  // Played back, the frames are the recorded run's but for the played
  // time's corner.
  std::map<int, RgbFrame> Run(const std::string& name, const std::string& commandLine, bool record,
                              const std::string& script) {
    HeadlessOptions options = RecordOrPlayBack(record, script, work_.PathOf("walk.log"), kReleased);
    options.commandLine = commandLine;
    options.script = script;
    for (int frame : {kHeld, kReleased}) options.pngFrames[frame] = work_.PathOf(name + std::to_string(frame) + ".png");
    EXPECT_EQ(Play(options), 0);
    EXPECT_EQ(DrawnIn(), std::set<std::string>{DrawModeName(GetParam())});
    std::map<int, RgbFrame> frames;
    for (int frame : {kHeld, kReleased}) frames[frame] = ReadRgbFrame(options.pngFrames[frame]);
    return frames;
  }

  TempFolder work_;
};

}  // namespace

// Every pixel the overlay changes lies in one of its texts and shows that
// text's colour over the frame (the picture files' heading alone red);
// every text leaves pixels, the heading's core red.
TEST_P(ResourceOverlayRun, TheOverlayShowsItsTextsWhereItsLayoutPutsThem) {
  const OverlayRuns& runs = Runs();
  const Loaded& l = runs.loaded;
  // The scene's images and pictures, the map's music and sound, its sheets.
  ASSERT_GE(l.images, 1);
  ASSERT_GT(l.pictures, kNumbersPerLine) << "the numbers take a second line";
  ASSERT_GE(l.sounds, 1);
  ASSERT_GE(l.graphics, 1);
  const RgbFrame& held = runs.heldInTestPlay.at(kHeld);
  const RgbFrame& plain = runs.testPlay.at(kHeld);
  ASSERT_EQ(held.width, 640);
  ASSERT_EQ(plain.width, 640);

  const std::vector<TextBox> texts = OverlayTexts(l);
  std::vector<int> shown(texts.size(), 0);
  int outside = 0, offColour = 0, coreRed = 0;
  for (const auto& [x, y] : Differing(held, plain)) {
    const uint32_t pixel = held.At(x, y);
    bool inText = false, inColour = false;
    for (size_t t = 0; t < texts.size(); ++t) {
      if (!texts[t].Holds(x, y)) continue;
      inText = true;
      if (DrawnOver(pixel, plain.At(x, y), texts[t].colour)) {
        inColour = true;
        ++shown[t];
      }
    }
    outside += !inText;
    offColour += inText && !inColour;
    coreRed += texts[1].Holds(x, y) && Near(pixel, kHeadingRed, 3 * kScreenStep);
  }
  EXPECT_EQ(outside, 0) << "pixels changed away from the overlay's texts";
  EXPECT_EQ(offColour, 0) << "pixels of the texts in another colour";
  for (size_t t = 0; t < texts.size(); ++t) {
    EXPECT_GT(shown[t], 0) << "nothing of the text at (" << texts[t].left << ", " << texts[t].top << ")";
  }
  EXPECT_GT(coreRed, 0) << "the picture files' heading is not red";
}

// Outside test play F8 held draws nothing; in test play the frame after F8
// is up is the frame of a run that never held it.
TEST_P(ResourceOverlayRun, NothingIsDrawnOutsideTestPlayOrWithF8Up) {
  const OverlayRuns& runs = Runs();
  EXPECT_TRUE(Differing(runs.heldInNormalPlay.at(kHeld), runs.testPlay.at(kHeld)).empty());
  EXPECT_TRUE(Differing(runs.heldInTestPlay.at(kReleased), runs.testPlay.at(kReleased)).empty());
}

INSTANTIATE_TEST_SUITE_P(DrawModes, ResourceOverlayRun, testing::Values(DrawMode::SoftwareImages, DrawMode::Direct3D),
                         DrawModeTestName);
