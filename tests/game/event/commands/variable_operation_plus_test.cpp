// The variable operation plus (124) over its source kinds: characters, map
// positions, other values and pictures, folded by the assignment operators.
#include "game/data/records/game_info.h"
#include "game/data/state/game_values.h"
#include "game/world/characters/event_character.h"
#include "tests/game/event/event_test.h"

using namespace commands;

namespace {

constexpr int32_t kTarget = 2000010;
constexpr int32_t kCharacter = 0x1000, kMapPosition = 0x2000, kOther = 0x3000, kPicture = 0x4000;
constexpr int32_t kHalfTiles = 0x20;
constexpr int32_t At(int32_t what) { return what << 16; }

// Plain chips of the map (chip index = number + 8).
constexpr int32_t kFloor = 0, kWall = 1, kTagFive = 2, kTagSix = 3, kTagSeven = 4, kUpper = 5;

EventCommand Plus(int32_t flags, int32_t first, int32_t second = 0, int32_t target = kTarget) {
  return Cmd({kCmdVariableOperationPlus, target, flags, first, second});
}

class VariableOperationPlus : public EventTest {
protected:
  // Map 1: 20 x 15 tiles of floor, in tiles a wall at (3, 0) and (0, 4),
  // tags 5, 6 and 7 under (2, 3), (1, 2) and the events' tile (4, 6), and a
  // chip on the layer above the ground at (5, 0). Events 3, 8 and 5 stand
  // at half tiles (8, 12), (9, 12) and (9, 13), the hero at (7, -1), its
  // first follower at (100, 0).
  void SetUp() override {
    EventTest::SetUp();
    MapState& map = *TheMapState;
    map.map.tiles[0] = TileLayer(20, 15, kFloor);
    map.map.tiles[0][3][0] = kWall;
    map.map.tiles[0][0][4] = kWall;
    map.map.tiles[0][2][3] = kTagFive;
    map.map.tiles[0][1][2] = kTagSix;
    map.map.tiles[0][4][6] = kTagSeven;
    map.map.tiles[1][5][0] = kUpper;
    map.tileFlags.assign(8 + kUpper + 1, 0);
    map.tileFlags[8 + kWall] = kTileWall;
    map.tileTags.assign(8 + kUpper + 1, 0);
    map.tileTags[8 + kTagFive] = 5;
    map.tileTags[8 + kTagSix] = 6;
    map.tileTags[8 + kTagSeven] = 7;
    TheMapState->map.events = {MapEvent(3), MapEvent(8), MapEvent(5)};
    TheMapState->eventCharacters.resize(3);
    Place(0, 3, 8, 12);
    Place(1, 8, 9, 12);
    Place(2, 5, 9, 13);
    EventCharacter& three = TheMapState->eventCharacters[0];
    three.height = 6;
    three.direction = 4;
    three.byteList = {9, 1};
    Stand(*TheHero, 7, -1);
    Stand(TheHero->followers[0], 100, 0);
  }
  static void Stand(Character& character, int32_t x, int32_t y) {
    character.x = x;
    character.y = y;
    character.drawX = DrawPositionOf(x);
    character.drawY = DrawPositionOf(y);
  }
  // The event's character as a map load makes it, moved to (x, y).
  static void Place(size_t index, int32_t id, int32_t x, int32_t y) {
    EventCharacter& event = TheMapState->eventCharacters[index];
    event = CreateEventCharacter(TheMapState->map.events[index], *TheMapState, *TheGameInfo);
    ASSERT_EQ(event.eventId, id);
    Stand(event, x, y);
  }
  // The value read into the target; the page-refresh flag the command left
  // goes to refreshFlagSeen.
  int32_t Read(const EventCommand& command, int32_t mapEventId = 3) {
    SetVar(kTarget, 12345);
    const CommandList list = {command, Cmd({kSeeRefreshFlag})};
    Run(list, mapEventId);
    return Var(kTarget);
  }

  ScopedCommand seeRefreshFlag_{kSeeRefreshFlag, CommandKind::kRunsOn, SeeRefreshFlag};
};

}  // namespace

TEST_F(VariableOperationPlus, CharacterValues) {
  const int32_t half = ChipSize / 2;  // pixels of a half tile
  struct Case {
    int32_t target, code, value;
  };
  // clang-format off
  const Case cases[] = {
      {-2, 0, 3},  {-2, 1, 0},  {-2, 2, 7},  {-2, 3, -1},   {-3, 2, 100}, {3, 4, 6},   {3, 5, 4},
      {-1, 5, 4},  {3, 8, 9},   {8, 10, 8},  {-2, 10, -2},  {3, 12, 0},   {-8, 0, -1}, {4, 0, -1},
      {5, 3, 13},
      {3, 6, 8 * half + half},     // the screen x of the centre
      {3, 7, 12 * half + 2 * half},  // the screen y of the ground point
      {3, 9, 7},                   // the tag under the event
      {3, 11, 1},  {-2, 11, 1},  {-3, 11, 0},  // on the screen; the follower is far right
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(Read(Plus(kCharacter, c.target, c.code)), c.value) << c.target << " code " << c.code;
  }
  // The view 200 pixels to the right: the hero is left of it, on the screen
  // only when the map loops sideways and its position is wrapped by the
  // map's width; the screen x (code 6) is never wrapped.
  TheMapState->scrollX = 4 * 200;
  EXPECT_EQ(Read(Plus(kCharacter, -2, 11)), 0);
  TheMapState->loopX = 1;
  EXPECT_EQ(Read(Plus(kCharacter, -2, 11)), 1);
  EXPECT_EQ(Read(Plus(kCharacter, -2, 6)), 7 * half + half - 200);
}

TEST_F(VariableOperationPlus, MapPositionValues) {
  SetVar(2000001, 2);
  SetVar(2000002, 3);
  struct Case {
    int32_t flags, x, y, value;
  };
  // clang-format off
  const Case cases[] = {
      {kMapPosition | At(0), 2, 3, 5},                    // tiles: the tag under tile (2, 3)
      {kMapPosition | At(0) | kHalfTiles, 2, 3, 6},       // half tiles: the tag under tile (1, 2)
      {kMapPosition | At(0), 2000001, 2000002, 5},        // through variables
      {kMapPosition | At(1), 4, 6, 3},                    // events 3 and 8 on that tile: the first
      {kMapPosition | At(1) | kHalfTiles, 9, 12, 8},
      {kMapPosition | At(1), 5, 6, -1},
      {kMapPosition | At(2), 2, 0, 0},                    // floor is passable
      {kMapPosition | At(2), 3, 0, 1},                    // the wall is not
      {kMapPosition | At(3), 0, 3, 0},                    // the hero can step on floor
      {kMapPosition | At(3), 0, 4, 1},                    // not on the wall
      {kMapPosition | At(4), 5, 0, 8 + kUpper},           // the chip of the topmost layer with one
      {kMapPosition | At(4), 3, 0, 8 + kWall},
      {kMapPosition | At(5), 2, 3, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(Read(Plus(c.flags, c.x, c.y)), c.value) << std::hex << c.flags << std::dec << " " << c.x << "," << c.y;
  }
  // A hero that passes through may step on the wall, which stays impassable.
  TheHero->passThrough = 1;
  EXPECT_EQ(Read(Plus(kMapPosition | At(3), 0, 4)), 0);
  EXPECT_EQ(Read(Plus(kMapPosition | At(2), 0, 4)), 1);
}

TEST_F(VariableOperationPlus, OtherValuesPicturesAndFolding) {
  TheMapState->mapId = 6;
  struct Case {
    const char* what;
    int32_t flags, first, second, value;
  };
  const Case cases[] = {
      {"map id", kOther, 0, 0, 6},
      {"background music", kOther, 1, 0, -1},
      {"sound time", kOther, 6, 0, -1},
      {"left button", kOther, 7, 0, 0},
      {"mouse movement", kOther, 12, 0, 0},
      {"this map event", kOther, 14, 0, 3},
      {"past the codes", kOther, 15, 0, 0},
      {"a missing picture", kPicture, 4, 0, -1},
      {"no source", 0, 4, 0, 0},
      {"source kind 5", 0x5000, 4, 0, 0},
      {"add", kOther | Assign(1), 0, 0, 12351},
      {"six digits", kOther | Assign(1) | 1, 0, 0, 12351},
      {"abs", kOther | Assign(8), 1, 0, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(Plus(c.flags, c.first, c.second)), c.value) << c.what;
  SetVar(kTarget, 3000000);
  const CommandList bounded = {Plus(kOther | Assign(1) | 1, 0)};
  Run(bounded);
  EXPECT_EQ(Var(kTarget), 999999);

  TheMapState->pageRefresh = 0;
  EXPECT_EQ(Read(Plus(kOther | Assign(9), 0)), 12345) << "operator 9 writes nothing";
  EXPECT_EQ(refreshFlagSeen, 1) << "but the pages are flagged";

  SetVar(2000020, 21);
  SetVar(2000021, 4);
  const CommandList indirect = {Plus(kOther | 0x10 | Assign(1), 0, 0, 2000020)};
  Run(indirect);
  EXPECT_EQ(Var(2000021), 10) << "variable 2,000,020 names normal variable 21";
}

TEST_F(VariableOperationPlus, TheEventUnderTheMouse) {
  TheMapState->mapId = 1;
  TheMapState->scrollX = 400;  // the mouse at (0, 0) points at map pixel (100, 100)
  TheMapState->scrollY = 400;
  struct Spot {
    int32_t drawX, drawY;
  };
  const auto under = [&](Spot three, Spot eight, Spot five) {
    const Spot spots[] = {three, eight, five};
    for (size_t i = 0; i < 3; ++i) {
      TheMapState->eventCharacters[i].drawX = spots[i].drawX;
      TheMapState->eventCharacters[i].drawY = spots[i].drawY;
    }
    return Read(Plus(kOther, 13));
  };
  const Spot hit{360, 320}, away{0, 0};
  EXPECT_EQ(under(hit, hit, hit), 3) << "the smallest id";
  EXPECT_EQ(under(away, hit, hit), 5);
  EXPECT_EQ(under(away, away, {400, 320}), -1) << "the leftmost column is no hit";
  EXPECT_EQ(under(away, away, {360, 360}), -1) << "the upper half is no hit";
  TheMapState->eventCharacters[2].tallFootprint = 1;
  EXPECT_EQ(under(away, away, {360, 360}), 5) << "unless the character is tall";
  TheMapState->scrollX = -4000000;
  // The mouse's map x is (-1,000,000 + 640) mod 640 = -320: the remainder keeps the sign.
  EXPECT_EQ(under(away, away, {4 * -330, 320}), 5) << "negative scroll";

  TheMapState->mapId = -1;
  EXPECT_EQ(under(hit, hit, hit), -1) << "no map";
  TheMapState->mapId = 1;
  TheMapState->map.header.width = 0;
  EXPECT_EQ(under(hit, hit, hit), -1) << "a map without width";
}
