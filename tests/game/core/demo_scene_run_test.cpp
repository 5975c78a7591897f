// The demo's scene of pictures and screen effects played headless: the walk
// up onto the scene's tile is recorded into a replay log and played back
// from it. At set frames the played-back frame is checked pixel by pixel
// against what the demo's own images and the drawing rules give: a
// picture's cell at its anchor and zoom, pictures added to, taken from and
// multiplied with the map, a mirrored and a turned one, a coded text's
// glyphs, a window frame's nine cells, the map toned while layer-0 pictures
// are not, the flash, the frozen screen, the hidden screen, the rule wipe
// in every frame of it, where Direct3D's frames also meet the software
// frames. A golden trace of picture values and frame hashes is kept here.
#include "tests/game/core/game_run_fixture.h"
#include "tests/game/core/screen_pixels.h"
#include "tests/support/media/png_reader.h"
#include "tools/demo_game/demo_game.h"
#include "tools/demo_game/demo_map.h"
#include "tools/demo_game/demo_scene.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>

namespace {

// Two tiles up from the start, onto the scene's tile: four half steps.
constexpr char kWalkUp[] = "5 keydown Up\n21 keyup Up\n";
constexpr int kFrames = 430;
constexpr int kChip = 32, kCell = kDemoCellSize;
// The played time in the bottom right corner of a played-back frame is
// left out of every comparison (InTextCorner).
// A channel of the game's 16-bit screen lies within this of the 8-bit value
// drawn. A blend works on the two values already cut to the screen's 5 or 6
// bits and cuts its result again: within three steps of 8.
constexpr int kStep = 8, kBlendStep = 24;

// The frames checked. The hero steps on the scene's tile in frame 21 and
// the scene's first commands run in that frame.
enum SceneFrame : int {
  kShown = 30,          // every picture settled; the delayed one not yet shown
  kDelayed = 45,        // the delayed one shown
  kTurning = 150,       // picture 6 turning back, picture 3 fading, a shake
  kToned = 195,         // the tone, every channel -127
  kFlash = 231,         // the flash's first frame: white at 255 x 20 / 21
  kFlashLater = 235,    // its fifth: 255 x 16 / 21
  kBeforeFreeze = 290,  // the pictures gone, the tone undone
  kFrozen = 305,        // the still picture while the map scrolls underneath
  kUnfrozen = 335,      // the map again, two chips further right, the walls in
  kBeforeOut = 370,     // the last frame before the screen goes out
  kHidden = 390,        // out: nothing presented
  kHalfWay = 411,       // the wipe's border at 128 of 255
  kEnd = 425,           // the second map
};
// The wipe: the screen-in runs in its first frame, and its last draws
// nothing of the captured screen any more.
constexpr int kWipeFirst = kHalfWay - kDemoSceneWipeFrames / 2 + 1;
constexpr int kWipeLast = kWipeFirst + kDemoSceneWipeFrames - 1;
// The border range the game wipes with.
constexpr int kWipeRange = 64;

// The frames checked: those above and every frame of the wipe.
const std::set<int>& CheckedFrames() {
  static const std::set<int> frames = [] {
    std::set<int> all = {kShown,        kDelayed, kTurning,  kToned,     kFlash,  kFlashLater,
                         kBeforeFreeze, kFrozen,  kUnfrozen, kBeforeOut, kHidden, kEnd};
    for (int frame = kWipeFirst; frame <= kWipeLast; ++frame) all.insert(frame);
    return all;
  }();
  return frames;
}

struct Shot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  uint32_t At(int x, int y) const {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
  }
};

Shot Decode(const std::string& bytes) {
  PngPixels pixels = DecodePngPixels(bytes, 4);
  return Shot{pixels.width, pixels.height, std::move(pixels.bytes)};
}

int Channel(uint32_t rgb, int shift) { return static_cast<int>(rgb >> shift & 0xFF); }

// Each channel of a and b through the rule.
uint32_t PerChannel(uint32_t a, uint32_t b, const std::function<int(int, int)>& rule) {
  uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    out |= static_cast<uint32_t>(std::clamp(rule(Channel(a, shift), Channel(b, shift)), 0, 255)) << shift;
  }
  return out;
}

// A picture's colour s drawn over m at full strength in each blend kind:
// 0 alpha (opaque), 1 additive, 2 subtractive, 3 multiplicative.
uint32_t Blended(int kind, uint32_t m, uint32_t s) {
  switch (kind) {
    case 1: return PerChannel(m, s, [](int a, int b) { return a + b; });
    case 2: return PerChannel(m, s, [](int a, int b) { return a - b; });
    case 3: return PerChannel(m, s, [](int a, int b) { return a * b / 255; });
    default: return s;
  }
}

// Drawn with the bright colour 255 + tone in every channel.
uint32_t Toned(uint32_t rgb, int tone) {
  return PerChannel(rgb, 0, [tone](int a, int) { return a * (255 + tone) / 255; });
}

// White laid over at the alpha.
uint32_t UnderWhite(uint32_t rgb, int alpha) {
  return PerChannel(rgb, 0, [alpha](int a, int) { return a + (255 - a) * alpha / 255; });
}

// The pixels of the box (x, y, width, height) that do not show the
// expected colour (nullopt: not checked); -1 when the box leaves the frame.
int Mismatches(const Shot& frame, int x0, int y0, int width, int height,
               const std::function<std::optional<uint32_t>(int x, int y)>& expected, int step) {
  if (x0 < 0 || y0 < 0 || x0 + width > frame.width || y0 + height > frame.height) return -1;
  int count = 0;
  for (int y = y0; y < y0 + height; ++y) {
    for (int x = x0; x < x0 + width; ++x) {
      const std::optional<uint32_t> want = expected(x, y);
      if (want && !InTextCorner(x, y) && !Near(frame.At(x, y), *want, step)) ++count;
    }
  }
  return count;
}

// The pixels outside the text corner in which two frames differ.
int Differing(const Shot& a, const Shot& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int count = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) count += !InTextCorner(x, y) && a.At(x, y) != b.At(x, y);
  }
  return count;
}

// FNV-1a over the frame's colours outside the text corner.
uint64_t FrameHash(const Shot& frame) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      if (InTextCorner(x, y)) continue;
      const uint32_t rgb = frame.At(x, y);
      for (int shift : {16, 8, 0}) hash = (hash ^ (rgb >> shift & 0xFF)) * 0x100000001B3ull;
    }
  }
  return hash;
}

// The maps as the demo writes them, drawn from its chip image: the colour
// of a map pixel whose tile is a plain chip on the ground layer with
// nothing above it (nullopt otherwise).
class MapPixels {
public:
  MapPixels() : start_(DemoStartMap("Start")), second_(DemoSecondMap("Second")) {
    for (const auto& [name, bytes] : DemoImages()) {
      if (name == "MapChip\\demo.png") chips_ = Decode(bytes);
    }
  }
  // The ground chip at a tile of the start map changed, as a tile rewrite does.
  void Rewrite(int x, int y, int32_t chip) { start_.tiles[0][static_cast<size_t>(x)][y] = chip; }
  std::optional<uint32_t> Start(int x, int y) const { return Of(start_, x, y); }
  std::optional<uint32_t> Second(int x, int y) const { return Of(second_, x, y); }

private:
  std::optional<uint32_t> Of(const MapFileFixture& map, int x, int y) const {
    const int tx = x / kChip, ty = y / kChip;
    if (x < 0 || y < 0 || tx >= map.header.width || ty >= map.header.height) return std::nullopt;
    const int32_t ground = map.tiles[0][static_cast<size_t>(tx)][ty];
    for (int layer : {1, 2}) {
      if (map.tiles[static_cast<size_t>(layer)][static_cast<size_t>(tx)][ty] / 100000 != 1) return std::nullopt;
    }
    if (ground < 0 || ground >= 16) return std::nullopt;
    return chips_.At(ground % 8 * kChip + x % kChip, ground / 8 * kChip + y % kChip);
  }

  MapFileFixture start_, second_;
  Shot chips_;
};

// A played scene: the frames checked and the variable dump.
struct SceneRun {
  std::map<int, Shot> frames;
  std::string variables;
};

struct SceneRuns {
  SceneRun recorded, played;
  std::vector<std::string> banners, boxes;
  std::set<std::string> drawnIn;  // the drawing paths of both runs
};

// Both runs are pinned to the draw mode, the test's parameter.
class DemoSceneRun : public GameRunTest, public testing::WithParamInterface<DrawMode> {
protected:
  // Both runs, made once per draw mode for all the tests of the file.
  const SceneRuns& Runs() { return RunsIn(GetParam()); }
  const SceneRuns& RunsIn(DrawMode mode) {
    static std::map<DrawMode, SceneRuns> runsByMode;
    const auto made = runsByMode.find(mode);
    if (made != runsByMode.end()) return made->second;
    SceneRuns& runs = runsByMode[mode];
    runs.recorded = Run(mode, true, "recorded");
    runs.drawnIn = DrawnIn();
    runs.played = Run(mode, false, "played");
    runs.drawnIn.insert(DrawnIn().begin(), DrawnIn().end());
    runs.banners = Banners();
    runs.boxes = Boxes();
    return runs;
  }
  const Shot& Frame(int frame) { return Runs().played.frames.at(frame); }

private:
  SceneRun Run(DrawMode mode, bool record, const std::string& name) {
    FreshDemoGame(mode);
    HeadlessOptions options = RecordOrPlayBack(record, kWalkUp, work_.PathOf("walk.log"), kFrames);
    options.variablesOut = work_.PathOf(name + ".txt");
    const auto png = [&](int frame) { return name + "-" + std::to_string(frame) + ".png"; };
    for (int frame : CheckedFrames()) options.pngFrames[frame] = work_.PathOf(png(frame));
    EXPECT_EQ(Play(options), 0);
    SceneRun run;
    for (int frame : CheckedFrames()) run.frames[frame] = Decode(work_.Read(png(frame)));
    run.variables = work_.Read(name + ".txt");
    return run;
  }

  TempFolder work_;
};

// The box about the party, which stands there on both maps.
bool InPartyBox(int x, int y) { return x >= 288 && x < 384 && y >= 160 && y < 288; }

// The second map at the end of the wipe, the party aside: floor inside a wall.
std::optional<uint32_t> SecondMapAside(const MapPixels& map, int x, int y) {
  if (InPartyBox(x, y)) return std::nullopt;
  return map.Second(x, y);
}

// The wipe's border level in its frame: the captured screen's part left runs
// down from 255 by a twentieth a frame, the border up.
int WipeBorder(int frame) { return 255 - (kWipeLast - frame) * 255 / kDemoSceneWipeFrames; }

// Where a column stands against the wipe's soft edge. Both drawing paths lay
// the edge of range 64 over the 64 levels below five quarters of the border,
// a level apart: the live screen below, the captured screen fading in over
// them and whole above.
enum class WipeSide { Live, Edge, Captured };
WipeSide SideOf(int x, int border) {
  constexpr int kMargin = 2;  // levels
  const int top = border * 5 / 4, level = DemoRuleLevel(x);
  if (level < top - kWipeRange - kMargin) return WipeSide::Live;
  if (level > top + kMargin) return WipeSide::Captured;
  return WipeSide::Edge;
}

// The largest difference in a channel between two frames over the columns
// first..last, the text corner left out.
int LargestDifference(const Shot& a, const Shot& b, int first, int last) {
  int largest = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = first; x <= last; ++x) {
      if (InTextCorner(x, y)) continue;
      for (int shift : {16, 8, 0})
        largest = std::max(largest, std::abs(Channel(a.At(x, y), shift) - Channel(b.At(x, y), shift)));
    }
  }
  return largest;
}

// A cell of the demo's cells image, pattern 1-4.
uint32_t CellPixel(int pattern, int x, int y) { return DemoCellPixel(pattern - 1, x, y); }

// The colour of a window frame's box pixel (x, y) of a box width x height:
// the corner cells as they are, the edges and the middle stretched.
uint32_t FramePixel(int x, int y, int width, int height) {
  const auto source = [](int at, int size) {
    if (at < kDemoFrameCell) return at;
    if (at >= size - kDemoFrameCell) return 2 * kDemoFrameCell + at - (size - kDemoFrameCell);
    return kDemoFrameCell + kDemoFrameCell / 2;  // the middle cells are of one colour across
  };
  return DemoFramePixel(source(x, width), source(y, height));
}

}  // namespace

TEST_P(DemoSceneRun, TheScenePlayedBackFromItsLogGivesTheRecordedFramesAndVariables) {
  const SceneRuns& runs = Runs();
  for (int frame : CheckedFrames()) {
    SCOPED_TRACE(frame);
    ASSERT_EQ(runs.recorded.frames.at(frame).width, 640);
    EXPECT_EQ(Differing(runs.recorded.frames.at(frame), runs.played.frames.at(frame)), 0);
  }
  EXPECT_EQ(WithoutClockValues(runs.played.variables), WithoutClockValues(runs.recorded.variables));
  EXPECT_TRUE(runs.banners.empty()) << testing::PrintToString(runs.banners);
  EXPECT_TRUE(runs.boxes.empty()) << testing::PrintToString(runs.boxes);
  EXPECT_EQ(runs.drawnIn, std::set<std::string>{DrawModeName(GetParam())});
}

TEST_P(DemoSceneRun, ImagePicturesShowTheirCellsAtTheirAnchorsZoomsAndTurnsInEveryBlend) {
  const MapPixels map;
  const Shot& frame = Frame(kShown);
  ASSERT_EQ(frame.width, 640);
  const auto cell = [](int pattern, int left, int top, int zoom = 1) {
    return [=](int x, int y) -> std::optional<uint32_t> {
      return CellPixel(pattern, (x - left) / zoom, (y - top) / zoom);
    };
  };
  const auto blended = [&](int kind, int pattern, int left, int top) {
    return [=, &map](int x, int y) -> std::optional<uint32_t> {
      const std::optional<uint32_t> under = map.Start(x, y);
      if (!under) return std::nullopt;
      return Blended(kind, *under, CellPixel(pattern, x - left, y - top));
    };
  };
  // Cell 1 at 200 % from its top-left corner (16, 16).
  EXPECT_EQ(Mismatches(frame, 16, 16, 2 * kCell, 2 * kCell, cell(1, 16, 16, 2), kStep), 0);
  // Cell 2 added to the map, its centre at (128, 48); cell 3 taken from the
  // map, its bottom-right corner at (208, 80); cell 4 multiplied with the
  // map, its bottom-left corner at (224, 80).
  EXPECT_EQ(Mismatches(frame, 112, 32, kCell, kCell, blended(1, 2, 112, 32), kBlendStep), 0);
  EXPECT_EQ(Mismatches(frame, 176, 48, kCell, kCell, blended(2, 3, 176, 48), kBlendStep), 0);
  EXPECT_EQ(Mismatches(frame, 224, 48, kCell, kCell, blended(3, 4, 224, 48), kBlendStep), 0);
  // Cell 1 mirrored left to right over (368, 16)-(400, 48).
  EXPECT_EQ(Mismatches(
                frame, 368, 16, kCell, kCell,
                [](int x, int y) -> std::optional<uint32_t> { return CellPixel(1, 399 - x, y - 16); }, kStep),
            0);
  // Cell 1 turned a quarter clockwise about (448, 48): its top row runs
  // down the right edge. Whether the turned cell's pixels are sampled at
  // their centres or their corners moves it by a pixel across; either will do.
  int turned = kCell * kCell;
  for (int shift : {0, 1}) {
    turned = std::min(
        turned,
        Mismatches(
            frame, 432 + shift, 32, kCell, kCell,
            [shift](int x, int y) -> std::optional<uint32_t> { return CellPixel(1, y - 32, 463 + shift - x); }, kStep));
  }
  EXPECT_EQ(turned, 0);
  // The effects: cell 4 pushed 40 right; cell 1, placed by its top-right
  // corner (528, 56), darkened by a tone of (50 - 100) x 2.55; cell 3 zoomed
  // to 200 % about its corner (560, 56).
  EXPECT_EQ(Mismatches(frame, 584, 16, kCell, kCell, cell(4, 584, 16), kStep), 0);
  EXPECT_EQ(Mismatches(
                frame, 496, 56, kCell, kCell,
                [](int x, int y) -> std::optional<uint32_t> { return Toned(CellPixel(1, x - 496, y - 56), -127); },
                kBlendStep),
            0);
  EXPECT_EQ(Mismatches(frame, 560, 56, 2 * kCell, 2 * kCell, cell(3, 560, 56, 2), kStep), 0);
  // Cell 3 under the characters, at (328, 16).
  EXPECT_EQ(Mismatches(frame, 328, 16, kCell, kCell, cell(3, 328, 16), kStep), 0);
  // The delayed show of cell 2 at (496, 16): the map until its 20 frames
  // have passed, then the cell.
  EXPECT_EQ(Mismatches(
                frame, 496, 16, kCell, kCell, [&](int x, int y) { return map.Start(x, y); }, kStep),
            0);
  EXPECT_EQ(Mismatches(Frame(kDelayed), 496, 16, kCell, kCell, cell(2, 496, 16), kStep), 0);
}

TEST_P(DemoSceneRun, WindowFramesKeepTheirCornerCellsAndStretchTheRestInEveryBlend) {
  const MapPixels map;
  const Shot& frame = Frame(kShown);
  ASSERT_EQ(frame.width, 640);
  constexpr int kWidth = 56, kHeight = 44, kTop = 164;
  for (int kind = 0; kind < 4; ++kind) {
    SCOPED_TRACE(kind);
    const int left = 16 + 64 * kind;
    EXPECT_EQ(Mismatches(
                  frame, left, kTop, kWidth, kHeight,
                  [&](int x, int y) -> std::optional<uint32_t> {
                    const std::optional<uint32_t> under = map.Start(x, y);
                    if (!under) return std::nullopt;
                    return Blended(kind, *under, FramePixel(x - left, y - kTop, kWidth, kHeight));
                  },
                  kind == 0 ? kStep : kBlendStep),
              0);
  }
}

TEST_P(DemoSceneRun, CodedTextPicturesDrawTheSameGlyphsWhereverTheyStand) {
  const MapPixels map;
  const Shot& frame = Frame(kShown);
  ASSERT_EQ(frame.width, 640);
  // The pixels of a text's box that differ from the map, relative to its
  // origin (the texts stand at x 16, 112, 208, 336 and 432, y 96).
  constexpr int kBoxWidth = 90, kBoxHeight = 30, kTop = 96;
  const auto glyphs = [&](int left) {
    std::vector<std::pair<int, int>> marked;
    for (int y = kTop; y < kTop + kBoxHeight; ++y) {
      for (int x = left; x < left + kBoxWidth; ++x) {
        const std::optional<uint32_t> under = map.Start(x, y);
        if (under && !Near(frame.At(x, y), *under, kBlendStep)) marked.emplace_back(x - left, y - kTop);
      }
    }
    std::sort(marked.begin(), marked.end());
    return marked;
  };
  // The alpha texts: the same glyphs at both places, pixel for pixel, in
  // the yellow of text colour 2 (255, 255, 64) where they are solid.
  const std::vector<std::pair<int, int>> first = glyphs(16);
  ASSERT_GT(first.size(), 60u);
  EXPECT_EQ(glyphs(432), first);
  for (const auto& [x, y] : first) {
    EXPECT_EQ(frame.At(16 + x, kTop + y), frame.At(432 + x, kTop + y)) << x << "," << y;
  }
  int yellow = 0;
  for (const auto& [x, y] : first) {
    const uint32_t rgb = frame.At(16 + x, kTop + y);
    yellow += Channel(rgb, 16) >= 216 && Channel(rgb, 8) >= 216 && Channel(rgb, 0) <= 64 + kBlendStep;
  }
  EXPECT_GT(yellow, 40);
  // The other blends mark no pixel further than one from those glyphs (their
  // faint edges show more in some blends than in others).
  const auto nearGlyph = [&](std::pair<int, int> at) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (std::binary_search(first.begin(), first.end(), std::pair{at.first + dx, at.second + dy})) return true;
      }
    }
    return false;
  };
  for (int left : {112, 208, 336}) {
    SCOPED_TRACE(left);
    const std::vector<std::pair<int, int>> marked = glyphs(left);
    EXPECT_GT(marked.size(), first.size() / 2);
    int astray = 0;
    for (const auto& at : marked) astray += !nearGlyph(at);
    EXPECT_EQ(astray, 0);
  }
}

TEST_P(DemoSceneRun, TheToneDarkensTheMapButNotThePicturesOfLayerZero) {
  const MapPixels map;
  const Shot& toned = Frame(kToned);
  ASSERT_EQ(toned.width, 640);
  constexpr int kTone = -127;  // (50 - 100) x 255 / 100
  const auto tonedMap = [&](int x, int y) -> std::optional<uint32_t> {
    const std::optional<uint32_t> under = map.Start(x, y);
    if (!under) return std::nullopt;
    return Toned(*under, kTone);
  };
  // The grass and the path above the pictures.
  EXPECT_EQ(Mismatches(toned, 0, 0, 640, 16, tonedMap, kBlendStep), 0);
  // Layer 0: cell 1 at 200 %, and the picture turned back to 0, as they are.
  EXPECT_EQ(
      Mismatches(
          toned, 16, 16, 2 * kCell, 2 * kCell,
          [](int x, int y) -> std::optional<uint32_t> { return CellPixel(1, (x - 16) / 2, (y - 16) / 2); }, kStep),
      0);
  EXPECT_EQ(Mismatches(
                toned, 432, 32, kCell, kCell,
                [](int x, int y) -> std::optional<uint32_t> { return CellPixel(1, x - 432, y - 32); }, kStep),
            0);
  // The erased picture 3 is gone: the toned map.
  EXPECT_EQ(Mismatches(toned, 176, 48, kCell, kCell, tonedMap, kBlendStep), 0);
}

TEST_P(DemoSceneRun, TheFlashLaysWhiteOverEverythingFadingByTheFrame) {
  const MapPixels map;
  constexpr int kSteps = kDemoSceneFlashFrames + 1;  // the flash's first frame is white at 255 x (steps - 1) / steps
  for (const auto& [frame, alpha] :
       {std::pair{kFlash, 255 * (kSteps - 1) / kSteps}, std::pair{kFlashLater, 255 * (kSteps - 5) / kSteps}}) {
    SCOPED_TRACE(frame);
    const Shot& shot = Frame(frame);
    ASSERT_EQ(shot.width, 640);
    EXPECT_EQ(Mismatches(
                  shot, 0, 0, 640, 16,
                  [&](int x, int y) -> std::optional<uint32_t> {
                    const std::optional<uint32_t> under = map.Start(x, y);
                    if (!under) return std::nullopt;
                    return UnderWhite(Toned(*under, -127), alpha);
                  },
                  kBlendStep),
              0);
    EXPECT_EQ(Mismatches(
                  shot, 16, 16, 2 * kCell, 2 * kCell,
                  [&](int x, int y) -> std::optional<uint32_t> {
                    return UnderWhite(CellPixel(1, (x - 16) / 2, (y - 16) / 2), alpha);
                  },
                  kBlendStep),
              0);
  }
}

TEST_P(DemoSceneRun, TheFrozenScreenStaysWhileTheMapScrollsAndChangesUnderIt) {
  const Shot& before = Frame(kBeforeFreeze);
  ASSERT_EQ(before.width, 640);
  EXPECT_EQ(Differing(before, Frame(kFrozen)), 0);
  // Before the freeze: the grass, unscrolled.
  const MapPixels plain;
  EXPECT_EQ(Mismatches(
                before, 0, 0, 640, 4 * kChip, [&](int x, int y) { return plain.Start(x, y); }, kStep),
            0);
  // Shown again: scrolled two chips right, walls at chips (12-15, 1-2).
  MapPixels map;
  for (int x = 12; x < 16; ++x) {
    for (int y = 1; y < 3; ++y) map.Rewrite(x, y, 1);
  }
  const auto scrolled = [&](int x, int y) { return map.Start(x + 2 * kChip, y); };
  EXPECT_EQ(Mismatches(Frame(kUnfrozen), 0, 0, 640, 4 * kChip, scrolled, kStep), 0);
}

TEST_P(DemoSceneRun, OutHidesTheScreenAndInWipesToTheSecondMapThroughTheRuleGraphic) {
  const Shot& before = Frame(kBeforeOut);
  ASSERT_EQ(before.width, 640);
  // While out nothing is presented: the last frame stays.
  EXPECT_EQ(Differing(before, Frame(kHidden)), 0);
  // The end: the second map, floor inside a wall (the party aside).
  const MapPixels map;
  const auto secondMap = [&](int x, int y) { return SecondMapAside(map, x, y); };
  EXPECT_EQ(Mismatches(Frame(kEnd), 0, 0, 640, 480, secondMap, kStep), 0);
  // Half way (border level 128, range 64), the captured screen is gone where
  // the rule's level is well below the border and whole where it is well
  // above: the second map on the left, the screen before going out on the
  // right.
  const Shot& half = Frame(kHalfWay);
  int liveEnd = 0, capturedStart = 640;
  while (DemoRuleLevel(liveEnd) <= 85) ++liveEnd;
  while (DemoRuleLevel(capturedStart - 1) >= 170) --capturedStart;
  EXPECT_EQ(Mismatches(half, 0, 0, liveEnd, 480, secondMap, kStep), 0);
  EXPECT_EQ(Mismatches(
                half, capturedStart, 0, 640 - capturedStart, 480,
                [&](int x, int y) -> std::optional<uint32_t> { return before.At(x, y); }, kStep),
            0);
  // Between them the two are mixed: the middle column is neither.
  int mixed = 0;
  for (int y = 0; y < 480; y += 4) {
    mixed += !Near(half.At(320, y), before.At(320, y), kStep) && !Near(half.At(320, y), Frame(kEnd).At(320, y), kStep);
  }
  EXPECT_GT(mixed, 60);
}

TEST_P(DemoSceneRun, EveryFrameOfTheWipeShowsTheSecondMapBelowItsSoftEdgeAndTheScreenBeforeAbove) {
  const Shot& before = Frame(kBeforeOut);
  ASSERT_EQ(before.width, 640);
  const MapPixels map;
  for (int frame = kWipeFirst; frame <= kWipeLast; ++frame) {
    const int border = WipeBorder(frame);
    SCOPED_TRACE(testing::Message() << "frame " << frame << ", border " << border);
    EXPECT_EQ(Mismatches(
                  Frame(frame), 0, 0, 640, 480,
                  [&](int x, int y) -> std::optional<uint32_t> {
                    switch (SideOf(x, border)) {
                      case WipeSide::Live: return SecondMapAside(map, x, y);
                      // The party's pattern in the captured screen need not
                      // be the one of the frame before going out.
                      case WipeSide::Captured:
                        if (InPartyBox(x, y)) return std::nullopt;
                        return before.At(x, y);
                      default: return std::nullopt;
                    }
                  },
                  kStep),
              0);
  }
}

TEST_P(DemoSceneRun, Direct3DShowsTheSoftwareFramesThroughTheWholeWipe) {
  if (GetParam() != DrawMode::Direct3D) GTEST_SKIP() << "the Direct3D case compares the two modes";
  const SceneRuns& software = RunsIn(DrawMode::SoftwareImages);
  // Every pixel is a blend of the captured screen over the live one. Both
  // paths lay the soft edge over the same levels, a level apart, so their
  // mixes differ by a few alpha steps: a blend's tolerance holds the whole
  // frame, the soft edge and the right of the screen included.
  for (int frame = kWipeFirst; frame <= kWipeLast; ++frame) {
    const Shot& soft = software.played.frames.at(frame);
    const Shot& direct = Frame(frame);
    ASSERT_EQ(direct.width, soft.width);
    SCOPED_TRACE(testing::Message() << "frame " << frame << ", border " << WipeBorder(frame)
                                    << ", largest difference in a channel " << LargestDifference(direct, soft, 0, 639)
                                    << ", in columns 480-639 " << LargestDifference(direct, soft, 480, 639));
    EXPECT_EQ(
        Mismatches(
            direct, 0, 0, 640, 480, [&](int x, int y) -> std::optional<uint32_t> { return soft.At(x, y); }, kBlendStep),
        0);
  }
}

TEST_P(DemoSceneRun, AGoldenTraceOfPictureValuesAndFrameHashes) {
  std::map<int32_t, int32_t> values = NumericVariables(Runs().played.variables);
  std::vector<int32_t> trace;
  for (int n = 0; n < kSceneValueCount; ++n) trace.push_back(values[kDemoSceneVariable + n]);
  // The frame the scene began in; picture 6's angle half way through its
  // turn from 900 to 0 over 10 frames, and after it; the erasing picture's
  // x, and its width once gone; the delayed picture's x before its show
  // ran (in the list, not placed yet) and after; the frames of the tone,
  // the freeze, the screen-in, and of the first command after the wipe
  // (20 frames, every interpreter held, the end drawn in the 21st).
  EXPECT_EQ(trace, (std::vector<int32_t>{21, 450, 208, 0, -1, 0, 496, 191, 291, 402, 424}))
      << testing::PrintToString(trace);
  // The frames checked above lie where the scene puts them: the flash two
  // thirds of a second after the tone, the wipe half way after half its
  // frames.
  EXPECT_EQ(trace[kSceneToneFrame] + 4, kToned);
  EXPECT_EQ(trace[kSceneToneFrame] + 40, kFlash);
  EXPECT_EQ(trace[kSceneFreezeFrame] - 1, kBeforeFreeze);
  EXPECT_EQ(trace[kSceneScreenInFrame] + kDemoSceneWipeFrames / 2 - 1, kHalfWay);
  // Each draw mode rounds colours its own way: the hashes are the mode's.
  const std::map<DrawMode, std::vector<std::pair<int, uint64_t>>> kGolden = {
      {DrawMode::SoftwareImages,
       {
           {kShown, 0xd868c9790a7bd90f},
           {kTurning, 0xa1aa4b24e3d6030a},
           {kToned, 0xc0aed396c9e23a5b},
           {kFlash, 0xf9e9a95d36a7bf4a},
           {kFrozen, 0x503e69f0e6fc3f00},
           {kUnfrozen, 0x95490f7d86a65916},
           {kHalfWay, 0xc28f48493d92c25a},
           {kEnd, 0x69ed5c933761b95d},
       }},
      {DrawMode::Direct3D,
       {
           {kShown, 0x9cf9ba18886b2bb3},
           {kTurning, 0x5f87eb6a213676e1},
           {kToned, 0xcb4065e54f692898},
           {kFlash, 0xb02ebbbf1383adf9},
           {kFrozen, 0x1a733b277021b54c},
           {kUnfrozen, 0x5ea5ed336ca5f95a},
           {kHalfWay, 0x388d19ebc080e249},
           {kEnd, 0xc24ac178226b074d},
       }},
  };
  const auto kept = kGolden.find(GetParam());
  if (kept == kGolden.end()) {
    std::ostringstream hashes;
    for (int frame : {kShown, kTurning, kToned, kFlash, kFrozen, kUnfrozen, kHalfWay, kEnd})
      hashes << " {" << frame << ", 0x" << std::hex << FrameHash(Frame(frame)) << std::dec << "}";
    FAIL() << "no hashes kept for the mode:" << hashes.str();
  }
  for (const auto& [frame, hash] : kept->second) {
    EXPECT_EQ(FrameHash(Frame(frame)), hash) << frame << ": 0x" << std::hex << FrameHash(Frame(frame));
  }
}

INSTANTIATE_TEST_SUITE_P(DrawModes, DemoSceneRun, testing::Values(DrawMode::SoftwareImages, DrawMode::Direct3D),
                         DrawModeTestName);
