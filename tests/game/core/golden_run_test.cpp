// The demo game played headless on a scripted walk: down onto the
// hero-touch event, then right, the view following past its centre lines,
// then a tile down and right, the hero facing that way on its sheet's
// diagonal half.
// The run is recorded into a replay log and played back from it; the hero,
// its followers and the route event are checked by pixels where their tiles
// and the view's scroll put them, against a golden trace of positions and
// frame hashes kept here.
#include "tests/game/core/game_run_fixture.h"
#include "tests/game/core/screen_pixels.h"
#include "tests/support/media/png_reader.h"
#include "tools/demo_game/demo_game.h"
#include "tools/demo_game/demo_map.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace {

constexpr int kChip = 32, kCellWidth = 32, kCellHeight = 48;
constexpr int kBodyTop = 8;  // the sheets' cells are clear above this row
constexpr int kScreenTilesWide = 20, kScreenTilesHigh = 15;
// The view keeps the hero's tile this many pixels from its left and top
// edge while the map allows.
constexpr int kCentreX = 304, kCentreY = 224;
// A colour channel on the game's 16-bit screen is within this of the 8-bit
// value it was drawn in.
constexpr int kScreenStep = 8;
// The hero walks half a tile in four frames and only stops on half tiles:
// down for ten half steps (onto the hero-touch event at 9,12), a pause,
// right for eight, a pause, down and right for two.
constexpr char kWalk[] =
    "5 keydown Down\n45 keyup Down\n"
    "60 keydown Right\n92 keyup Right\n"
    "105 keydown Down\n105 keydown Right\n113 keyup Down\n113 keyup Right\n";
constexpr int kFrames = 130;
// A played-back run writes its played time in the bottom right corner; a
// recording run does not. Frames are compared and hashed outside it
// (InTextCorner).
// The cells of a facing on the demo's eight-direction sheets: the row, and
// the first of its three pattern columns (the straight half or the
// diagonal one).
struct Facing {
  int row, firstColumn;
};
constexpr Facing kFacingDown{0, 0}, kFacingRight{2, 0}, kFacingDownRight{1, 3};
constexpr char kEventSheet[] = "Chara\\npc.png";

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // 4 bytes a pixel
  uint32_t At(int x, int y) const {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
  }
};

Picture DecodePng(const std::string& bytes) {
  PngPixels pixels = DecodePngPixels(bytes, 4);
  return Picture{pixels.width, pixels.height, std::move(pixels.bytes)};
}

Picture DemoSheet(const std::string& name) {
  for (const auto& [file, bytes] : DemoImages()) {
    if (file == name) return DecodePng(bytes);
  }
  return Picture{};
}

// The demo's fog lays its mist over parts of the screen at opacity 100 of
// 255; blended at 16 bits, so the mixed colour is looser.
constexpr uint32_t kMist = 0xDCDCE6;
constexpr int kFogOpacity = 100;

uint32_t UnderFog(uint32_t rgb) {
  uint32_t mixed = 0;
  for (int shift : {16, 8, 0}) {
    const int under = static_cast<int>(rgb >> shift & 0xFF), mist = static_cast<int>(kMist >> shift & 0xFF);
    mixed |= static_cast<uint32_t>(under + (mist - under) * kFogOpacity / 255) << shift;
  }
  return mixed;
}

// The colour as drawn: plain, or under the fog's mist.
bool Shows(uint32_t screen, uint32_t drawn) {
  return Near(screen, drawn, kScreenStep) || Near(screen, UnderFog(drawn), 2 * kScreenStep);
}

// The sheet's own transparent colour, or a pixel its PNG leaves clear.
bool Clear(uint32_t pixel) { return (pixel >> 24) == 0 || (pixel & 0xFFFFFF) == 0xFE00FE; }

// FNV-1a over the frame's colours outside the text corner.
uint64_t FrameHash(const Picture& frame) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      if (InTextCorner(x, y)) continue;
      const uint32_t rgb = frame.At(x, y) & 0xFFFFFF;
      for (int shift : {16, 8, 0}) hash = (hash ^ (rgb >> shift & 0xFF)) * 0x100000001B3ull;
    }
  }
  return hash;
}

// The pixels outside the text corner in which two frames differ.
int Differing(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int count = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x)
      count += !InTextCorner(x, y) && (a.At(x, y) & 0xFFFFFF) != (b.At(x, y) & 0xFFFFFF);
  }
  return count;
}

struct Tile {
  int x = 0, y = 0;
  bool operator==(const Tile&) const = default;
};

// The view's scroll in pixels with the hero on the tile: the hero kept at
// the centre lines, the view held inside the map.
Tile ViewScroll(Tile hero) {
  return {std::clamp(hero.x * kChip - kCentreX, 0, (kDemoMapWidth - kScreenTilesWide) * kChip),
          std::clamp(hero.y * kChip - kCentreY, 0, (kDemoMapHeight - kScreenTilesHigh) * kChip)};
}

// The top left corner on the screen of the sheet cell of a character on
// the tile: its feet on the tile's bottom edge.
Tile CellCorner(Tile tile, Tile scroll) {
  return {tile.x * kChip - scroll.x, tile.y * kChip + kChip - kCellHeight - scroll.y};
}

struct CellMatch {
  int opaque = 0, missing = 0;
};

// The opaque pixels of the sheet's cell (row, column), and those of them
// that the frame does not show at the corner; pixels under the body of a
// character drawn over it (its cell's corner given) are left out.
CellMatch MatchCell(const Picture& frame, const Picture& sheet, int row, int column, Tile corner,
                    std::optional<Tile> over = std::nullopt) {
  CellMatch match;
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      const uint32_t pixel = sheet.At(column * kCellWidth + x, row * kCellHeight + y);
      const int sx = corner.x + x, sy = corner.y + y;
      if (Clear(pixel) || (over && sx >= over->x && sx < over->x + kCellWidth && sy >= over->y + kBodyTop &&
                           sy < over->y + kCellHeight)) {
        continue;
      }
      ++match.opaque;
      if (sx < 0 || sy < 0 || sx >= frame.width || sy >= frame.height || !Shows(frame.At(sx, sy), pixel))
        ++match.missing;
    }
  }
  return match;
}

// The golden trace: where the party stands at a frame (the hero first, its
// followers behind it), how the hero and the followers face, and the
// frame's hash in each draw mode (the paths round colours their own ways).
struct GoldenFrame {
  int frame;
  std::array<Tile, 3> party;
  Facing hero, followers;
  std::map<DrawMode, uint64_t> hash;
};

const GoldenFrame kGolden[] = {
    // On the hero-touch event, the view scrolled down as far as the map goes.
    {50,
     {{{9, 12}, {9, 11}, {9, 10}}},
     kFacingDown,
     kFacingDown,
     {{DrawMode::SoftwareImages, 0x0424cee6a06259e1}, {DrawMode::Direct3D, 0x0a6706a507bad2db}}},
    // Four tiles right, the view past the centre column.
    {100,
     {{{13, 12}, {12, 12}, {11, 12}}},
     kFacingRight,
     kFacingRight,
     {{DrawMode::SoftwareImages, 0x7c34da7dc81c0c59}, {DrawMode::Direct3D, 0x52ba45cc27e6fa3b}}},
    // A tile down and right: the followers took the two steps right before.
    {125,
     {{{14, 13}, {13, 12}, {12, 12}}},
     kFacingDownRight,
     kFacingRight,
     {{DrawMode::SoftwareImages, 0x10a2ad2c65e8e9e9}, {DrawMode::Direct3D, 0x7d75c9a1fd709f86}}},
};

// Each run is pinned to its draw mode, the test's parameter.
class GoldenRun : public GameRunTest, public testing::WithParamInterface<DrawMode> {
protected:
  // Plays the demo game anew in the draw mode: recording the walk into the log, or playing
  // the log back. The frames of the golden trace are kept; the variable
  // dump goes to "NAME.txt".
  std::map<int, Picture> Run(bool record, const std::string& name) {
    FreshDemoGame(GetParam());
    HeadlessOptions options = RecordOrPlayBack(record, kWalk, work_.PathOf("walk.log"), kFrames);
    options.variablesOut = work_.PathOf(name + ".txt");
    const auto png = [&](int frame) { return name + "-" + std::to_string(frame) + ".png"; };
    for (const GoldenFrame& golden : kGolden) options.pngFrames[golden.frame] = work_.PathOf(png(golden.frame));
    EXPECT_EQ(Play(options), 0);
    EXPECT_EQ(DrawnIn(), std::set<std::string>{DrawModeName(GetParam())});
    std::map<int, Picture> frames;
    for (const GoldenFrame& golden : kGolden) frames[golden.frame] = DecodePng(work_.Read(png(golden.frame)));
    return frames;
  }

  TempFolder work_;
};

}  // namespace

TEST_P(GoldenRun, TheWalkPlayedBackFromItsLogGivesTheRecordedFramesAndVariables) {
  const std::map<int, Picture> recorded = Run(true, "recorded");
  const std::map<int, Picture> played = Run(false, "played");
  for (const GoldenFrame& golden : kGolden) {
    SCOPED_TRACE(golden.frame);
    ASSERT_EQ(recorded.at(golden.frame).width, 640);
    EXPECT_EQ(Differing(recorded.at(golden.frame), played.at(golden.frame)), 0);
  }
  const std::string dump = work_.Read("recorded.txt");
  EXPECT_EQ(WithoutClockValues(work_.Read("played.txt")), WithoutClockValues(dump));
  // The hero stepped on the hero-touch event once; the automatic event ran
  // once and the parallel one every frame.
  std::map<int32_t, int32_t> values = NumericVariables(dump);
  EXPECT_EQ(values[kDemoTriggerVariable + 3], 1);
  EXPECT_EQ(values[kDemoTriggerVariable + 1], 1);
  EXPECT_GE(values[kDemoTriggerVariable + 2], kFrames - 1);
  EXPECT_TRUE(Banners().empty()) << testing::PrintToString(Banners());
}

TEST_P(GoldenRun, ThePartyAndTheRouteEventAreDrawnWhereTheirTilesAndTheScrollPutThem) {
  const std::map<int, Picture> frames = Run(true, "recorded");
  const Picture hero = DemoSheet(kDemoHeroSheet);
  const Picture followers[2] = {DemoSheet(kDemoFollowerSheets[0]), DemoSheet(kDemoFollowerSheets[1])};
  const Picture event = DemoSheet(kEventSheet);
  ASSERT_GT(hero.width, 0);
  ASSERT_GT(event.width, 0);
  const Tile routeStart{4, 7};  // the route event has not taken a step yet
  for (const GoldenFrame& golden : kGolden) {
    SCOPED_TRACE(golden.frame);
    const Picture& frame = frames.at(golden.frame);
    ASSERT_EQ(frame.width, 640);
    const Tile scroll = ViewScroll(golden.party[0]);
    // The path down column 9 where the scroll puts it: the scroll is real.
    int path = 0;
    for (int y = 0; y < frame.height; y += 8) path += Shows(frame.At(9 * kChip - scroll.x + 5, y), 0xC8B482);
    EXPECT_GT(path, frame.height / 8 / 2);

    const Picture* sheets[3] = {&hero, &followers[0], &followers[1]};
    for (size_t n = 0; n < 3; ++n) {
      SCOPED_TRACE(n);  // the hero, the first follower, the second
      // Each follower stands behind the one before it, which covers its
      // feet when it stands on a lower row.
      std::optional<Tile> over;
      if (n > 0 && golden.party[n - 1].y > golden.party[n].y) over = CellCorner(golden.party[n - 1], scroll);
      // A follower may still be in a walking pattern: the best of the facing's.
      const Facing facing = n == 0 ? golden.hero : golden.followers;
      CellMatch best{0, kCellWidth * kCellHeight};
      for (int pattern = 0; pattern < 3; ++pattern) {
        const CellMatch match = MatchCell(frame, *sheets[n], facing.row, facing.firstColumn + pattern,
                                          CellCorner(golden.party[n], scroll), over);
        if (match.missing < best.missing) best = match;
      }
      EXPECT_GT(best.opaque, 500);
      EXPECT_EQ(best.missing, 0);
    }
    // The route event's body (below the face, above the feet) in its cell,
    // while the view shows its cell.
    const Tile corner = CellCorner(routeStart, scroll);
    if (corner.x >= 0) {
      int body = 0;
      for (int y = 22; y < 40; ++y) {
        for (int x = 8; x < 24; ++x) body += Shows(frame.At(corner.x + x, corner.y + y), event.At(x, y));
      }
      EXPECT_EQ(body, 18 * 16);
    }
    const auto hash = golden.hash.find(GetParam());
    if (hash == golden.hash.end()) {
      ADD_FAILURE() << "no hash kept for the mode: 0x" << std::hex << FrameHash(frame);
      continue;
    }
    EXPECT_EQ(FrameHash(frame), hash->second) << std::hex << FrameHash(frame);
  }
  // The view followed the hero past both centre lines.
  const Tile scrolled = ViewScroll(kGolden[1].party[0]);
  EXPECT_GT(scrolled.x, 0);
  EXPECT_GT(scrolled.y, 0);
}

INSTANTIATE_TEST_SUITE_P(DrawModes, GoldenRun, testing::Values(DrawMode::SoftwareImages, DrawMode::Direct3D),
                         DrawModeTestName);
