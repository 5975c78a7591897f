// The hero and its followers as a game's start builds them, by the game's
// settings in "Game.dat": sheets of four or eight directions, half- or
// whole-tile steps, three or five patterns. The demo game is played headless
// on an open field with sheets cut to those settings, every cell of them in
// a colour of its own: the party walks right, the hero takes one step down
// and right, and the fields of the party and the cells drawn for it are
// checked.
#include "game/core/frame_steps.h"
#include "game/world/characters/hero.h"
#include "game/world/map_state.h"
#include "game/world/world_objects.h"
#include "tests/game/core/game_run_fixture.h"
#include "tests/support/game_files/game_dat_writer.h"
#include "tests/support/media/image_writers.h"
#include "tests/support/media/png_reader.h"
#include "tools/demo_game/demo_game.h"
#include "tools/demo_game/demo_map.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kChip = 32, kCellWidth = 32, kCellHeight = 48, kShadowWidth = 24, kShadowHeight = 8;
constexpr int kStartX = 2 * kDemoStartX, kStartY = 2 * kDemoStartY;  // half tiles
constexpr int kFrames = 130;
// Right for 56 frames (seven tiles whatever the step), then one step down
// and right; the rest lets the party arrive and its patterns come to rest.
constexpr char kWalk[] =
    "5 keydown Right\n61 keyup Right\n"
    "70 keydown Down\n70 keydown Right\n72 keyup Down\n72 keyup Right\n";
constexpr int kFollowersDrawn = 2;  // the demo gives the first two a sheet

// The colour of a cell: red counts the column, green the row, blue tells
// the sheet (the hero's, the followers', the shadows').
constexpr int kHeroBlue = 40, kFollowerBlue[kFollowersDrawn] = {120, 200}, kShadowBlue = 250;
uint32_t CellColour(int row, int column, int blue) {
  return static_cast<uint32_t>(24 + 22 * column) << 16 | static_cast<uint32_t>(40 + 60 * row) << 8 |
         static_cast<uint32_t>(blue);
}

// columns x 4 cells, each opaque in its colour away from its edges and over
// its upper part only, so that the shadow below the body shows.
std::string Sheet(int columns, int blue) {
  RgbaPicture p{columns * kCellWidth, 4 * kCellHeight, {}};
  p.pixels.assign(static_cast<size_t>(p.width) * p.height, 0xFFFE00FE);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const int cx = x % kCellWidth, cy = y % kCellHeight;
      if (cx >= 4 && cx < 28 && cy >= 4 && cy < 28) {
        p.pixels[static_cast<size_t>(y) * p.width + x] = 0xFF000000 | CellColour(y / kCellHeight, x / kCellWidth, blue);
      }
    }
  return PngFile(p, PngOptions());
}

std::string ShadowSheet(int columns) {
  RgbaPicture p{columns * kShadowWidth, 4 * kShadowHeight, {}};
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      p.pixels.push_back(0xFF000000 | CellColour(y / kShadowHeight, x / kShadowWidth, kShadowBlue));
    }
  return PngFile(p, PngOptions());
}

struct Frame {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint32_t At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
  }
};

// The game draws on a 16-bit screen: each channel within 8 of the colour.
bool Near(uint32_t a, uint32_t b) {
  for (int shift : {16, 8, 0}) {
    if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > 8) return false;
  }
  return true;
}

struct Cell {
  int row = -1, column = -1;
  bool operator==(const Cell&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Cell& cell) {
  return out << "row " << cell.row << ", column " << cell.column;
}

// The cell of the sheet whose colour the frame shows at (x, y); none when
// it shows no cell of that sheet.
Cell CellShown(const Frame& frame, int x, int y, int blue) {
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 10; ++column) {
      if (Near(frame.At(x, y), CellColour(row, column, blue))) return {row, column};
    }
  return {};
}

// What the frame loop saw of the party: at the first update (the start
// block and the first transfer done) and at the last, with the view's
// scroll then.
struct Seen {
  int updates = 0;
  Hero first, last;
  int32_t scrollX = 0, scrollY = 0;  // quarter pixels
};
Seen seen;

void WatchParty() {
  if (seen.updates++ == 0) seen.first = *TheHero;
  FrameStepsSeam.Real().updateHero();
  seen.last = *TheHero;
  seen.scrollX = TheMapState->scrollX;
  seen.scrollY = TheMapState->scrollY;
}

struct Settings {
  const char* name;
  int sheetDirections;  // setting byte 1
  bool wholeTiles;      // setting byte 8
  int patterns;         // setting byte 7
};

class PartySettings : public GameRunTest {
protected:
  // The demo game with the settings, an open field of grass without events,
  // sheets cut to the settings and no mist over the field.
  void WriteGame(const Settings& s) {
    FreshDemoGame();
    GameDatFixture game;
    game.texts[0] = kDemoTitle;
    game.texts[7] = kDemoHeroSheet;
    game.settings[1] = static_cast<int8_t>(s.sheetDirections);
    game.settings[2] = 8;  // eight movement directions
    game.settings[7] = static_cast<int8_t>(s.patterns);
    game.settings[8] = s.wholeTiles ? 1 : 0;
    game_.Write("Game.dat", WriteGameDat(game));

    MapFileFixture map = DemoStartMap("Start");
    map.events.clear();
    map.header.eventCount = 0;
    for (size_t layer = 0; layer < 3; ++layer) {
      map.tiles[layer] = TileLayer(kDemoMapWidth, kDemoMapHeight, layer == 0 ? 0 : 100000);
    }
    game_.Write("Data/MapData/Start.mps", WriteMapFileFixture(map));

    const int columns = s.patterns * (s.sheetDirections == 8 ? 2 : 1);
    game_.Write(std::string("Data/") + kDemoHeroSheet, Sheet(columns, kHeroBlue));
    for (int n = 0; n < kFollowersDrawn; ++n) {
      game_.Write(std::string("Data/") + kDemoFollowerSheets[n], Sheet(columns, kFollowerBlue[n]));
    }
    game_.Write(std::string("Data/") + kDemoShadow, ShadowSheet(columns));
    RgbaPicture clear{8, 8, std::vector<uint32_t>(64, 0xFFFE00FE)};
    game_.Write(std::string("Data/") + kDemoFog, PngFile(clear, PngOptions()));
  }

  Frame Play(const Settings& s) {
    WriteGame(s);
    seen = Seen();
    FrameSteps steps = FrameStepsSeam.Get();
    steps.updateHero = WatchParty;
    const Seam<FrameSteps>::Override watch(FrameStepsSeam, steps);
    HeadlessOptions options;
    options.frames = kFrames;
    options.script = kWalk;
    options.pngFrames[kFrames] = work_.PathOf("last.png");
    EXPECT_EQ(GameRunTest::Play(options), 0);
    PngPixels png = ReadPngPixels(work_.PathOf("last.png"), 3);
    return Frame{png.width, png.height, std::move(png.bytes)};
  }

  TempFolder work_;
};

const Settings kSettings[] = {
    {"eight directions, half tiles, 3 patterns", 8, false, 3},
    {"four directions, half tiles, 5 patterns", 4, false, 5},
    {"eight directions, whole tiles, 5 patterns", 8, true, 5},
    {"four directions, whole tiles, 3 patterns", 4, true, 3},
};

// The party as the start block and the first transfer leave it: the hero
// and all five followers with the game's sheet directions, step size and
// patterns, on the start position.
void ExpectBuilt(const Settings& s, const Hero& hero) {
  const uint8_t eight = s.sheetDirections == 8;
  const int32_t step = s.wholeTiles ? 2 : 1;
  const int16_t rest = s.patterns == 3 ? 1 : 2;
  EXPECT_EQ(hero.graphicName, kDemoHeroSheet);
  EXPECT_EQ(hero.eventId, -2);
  EXPECT_EQ(hero.isParty, 1);
  EXPECT_EQ(hero.slidesOnBlockedDiagonal, 1);
  EXPECT_EQ(hero.pattern, rest);
  ASSERT_EQ(hero.followers.size(), 5u);
  std::vector<const Character*> party = {&hero};
  for (const Character& follower : hero.followers) party.push_back(&follower);
  for (size_t n = 0; n < party.size(); ++n) {
    SCOPED_TRACE(n);  // the hero, then followers 1-5
    const Character& c = *party[n];
    EXPECT_EQ(c.eightDirectionSheet, eight);
    EXPECT_EQ(c.stepSize, step);
    EXPECT_EQ(c.restPattern, rest);
    EXPECT_EQ(c.cycleCentre, rest);
    EXPECT_EQ(c.x, kStartX);
    EXPECT_EQ(c.y, kStartY);
    if (n == 0) continue;
    EXPECT_EQ(c.eventId, -2 - static_cast<int32_t>(n));
    EXPECT_EQ(c.passThrough, 1);
    EXPECT_EQ(c.isFollower, 1);
    EXPECT_EQ(c.isParty, 0);
  }
}

// After the walk the followers keep two steps apart whatever a step is;
// after the step down and right the hero faces that way where the sheet
// holds diagonals, and down where it does not. Each stands on the cell of
// its facing and rest pattern, over its shadow's cell of the same place,
// the shadow as wide as one cell.
void ExpectWalkedAndDrawn(const Settings& s, const Hero& hero, const Frame& frame) {
  const int32_t step = s.wholeTiles ? 2 : 1;
  const int rest = s.patterns == 3 ? 1 : 2;
  EXPECT_EQ(hero.x, kStartX + 14 + step);
  EXPECT_EQ(hero.y, kStartY + step);
  EXPECT_EQ(hero.direction, s.sheetDirections == 8 ? 3 : 2);
  const Character* party[] = {&hero, &hero.followers[0], &hero.followers[1]};
  for (int n = 1; n <= kFollowersDrawn; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(party[n]->x, hero.x - 2 * n * step);
    EXPECT_EQ(party[n]->y, kStartY);
    EXPECT_EQ(party[n]->direction, 6);
  }

  ASSERT_EQ(frame.width, 640);
  const int diagonalHalf = s.sheetDirections == 8 ? s.patterns : 0;  // its first column
  const Cell heroBody = s.sheetDirections == 8 ? Cell{1, diagonalHalf + rest} : Cell{0, rest};
  const Cell followerBody{2, rest};
  const int blues[] = {kHeroBlue, kFollowerBlue[0], kFollowerBlue[1]};
  for (int n = 0; n <= kFollowersDrawn; ++n) {
    SCOPED_TRACE(n);  // the hero, the first follower, the second
    const Character& c = *party[n];
    EXPECT_EQ(c.pattern, rest);
    const int centreX = (c.drawX - seen.scrollX) / 4 + kChip / 2, feetY = (c.drawY - seen.scrollY) / 4 + kChip;
    const Cell body = n == 0 ? heroBody : followerBody;
    EXPECT_EQ(CellShown(frame, centreX, feetY - kCellHeight + 16, blues[n]), body);
    EXPECT_EQ(CellShown(frame, centreX, feetY - kShadowHeight / 2, kShadowBlue), body);
    EXPECT_EQ(CellShown(frame, centreX - kShadowWidth / 2 + 1, feetY - 1, kShadowBlue), body);
    EXPECT_EQ(CellShown(frame, centreX - kShadowWidth / 2 - 4, feetY - 1, kShadowBlue), Cell{})
        << "no wider than a cell";
  }
}

}  // namespace

TEST_F(PartySettings, ThePartyIsBuiltWalksAndIsDrawnByTheGamesSettings) {
  for (const Settings& s : kSettings) {
    SCOPED_TRACE(s.name);
    const Frame frame = Play(s);
    ASSERT_GT(seen.updates, 0);
    ExpectBuilt(s, seen.first);
    ExpectWalkedAndDrawn(s, seen.last, frame);
  }
}
