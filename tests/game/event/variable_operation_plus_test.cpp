// The variable operation plus (124) over its source kinds: characters, map
// positions, other values and pictures, folded by the assignment operators.
#include "tests/game/event/event_test.h"

using namespace commands;

namespace {

constexpr int32_t kTarget = 2000010;
// The source kind is a number in one hex digit of the flags, not a set of separate bits: 0x5000 is
// a kind of its own and reads 0, not a character and a picture together.
constexpr int32_t kCharacter = 0x1000, kMapPosition = 0x2000, kOther = 0x3000, kPicture = 0x4000;
constexpr int32_t kHalfTiles = 0x20;
// Puts the map-position code above the other flags: kMapPosition | At(1) is 0x12000.
constexpr int32_t At(int32_t what) { return what << 16; }

// The target sits before the flags in the command's integers, but comes last here because few
// cases change it.
EventCommand Plus(int32_t flags, int32_t first, int32_t second = 0, int32_t target = kTarget) {
  return Cmd({kCmdVariableOperationPlus, target, flags, first, second});
}

class VariableOperationPlus : public EventTest {
protected:
  void SetUp() override {
    EventTest::SetUp();
    // The ids are out of order on purpose: event 5 lies in slot 2, behind event 8, so a lookup by
    // slot and one by id give different answers.
    TheMapState->map.events = {MapEvent(3), MapEvent(8), MapEvent(5)};
    TheMapState->eventCharacters.resize(3);
    Place(0, 3, 8, 12);
    Place(1, 8, 9, 12);
    Place(2, 5, 9, 13);
    EventCharacter& three = TheMapState->eventCharacters[0];
    three.height = 6;
    three.direction = 4;
    three.byteList = {9, 1};
    Hero& hero = *TheHero;
    // An odd and a negative half-tile position show the rounding of whole tiles: 7 / 2 reads 3,
    // and -1 / 2 reads 0, toward zero.
    hero.x = 7;
    hero.y = -1;
    hero.followers[0].x = 100;
    // The events are set up by hand, so their pages are not selected again
    // (and the page-refresh flag stays to be seen).
    ChangeWorld([](EventWorld& world) {
      world.refreshEventPages = [] {};
      world.screenX = [](const Character& c, bool loop) { return c.x * 10 + (loop ? 1 : 0); };
      world.screenY = [](const Character& c, bool loop) { return c.y * 10 + (loop ? 1 : 0); };
      world.groundScreenY = [](const Character& c) { return c.y * 100 + 50; };
      world.tagUnderCharacter = [](const Character& c) { return c.eventId + 1000; };
      world.tileTagAt = [](int32_t x, int32_t y) { return x * 1000 + y; };
      world.cellPassable = [](int32_t x, int32_t, int32_t) { return x == 4; };
      world.heroCanStep = [](int32_t, int32_t y, int32_t) { return y == 6; };
      world.chipIndexAt = [](int32_t x, int32_t, int32_t layer) { return layer == 1 && x == 4 ? 77 : 0; };
    });
  }
  // Positions are in half tiles, and the index is the slot, not the event id.
  static void Place(size_t index, int32_t id, int32_t x, int32_t y) {
    EventCharacter& event = TheMapState->eventCharacters[index];
    event.eventId = id;
    event.x = x;
    event.y = y;
  }
  // The seed 12345 is the left operand for the folding operators and shows when nothing was
  // written. The command runs as map event 3 unless told otherwise, which is what character -1 and
  // other-value code 14 refer to.
  int32_t Read(const EventCommand& command, int32_t mapEventId = 3) {
    SetVar(kTarget, 12345);
    const CommandList list = {command};
    Run(list, mapEventId);
    return Var(kTarget);
  }
};

}  // namespace

TEST_F(VariableOperationPlus, CharacterValues) {
  struct Case {
    int32_t target, code, value;
  };
  // Target -2 is the hero, -3 the first follower, -1 the running event, and others from 0 up are
  // event ids. Targets -8 and 4 match no character and read -1, while code 12 on an existing one
  // reads 0.
  const Case cases[] = {
      {-2, 0, 3},  {-2, 1, 0},  {-2, 2, 7},  {-2, 3, -1},   {-3, 2, 100}, {3, 4, 6},   {3, 5, 4},
      {-1, 5, 4},  {3, 6, 80},  {3, 7, 1250}, {3, 8, 9},    {3, 9, 1003}, {8, 10, 8},  {-2, 10, -2},
      {3, 11, 1},  {-2, 11, 1}, {-3, 11, 0}, {3, 12, 0},    {-8, 0, -1},  {4, 0, -1},  {5, 3, 13},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(Plus(kCharacter, c.target, c.code)), c.value) << c.target << " code " << c.code;
  }
}

TEST_F(VariableOperationPlus, MapPositionValues) {
  SetVar(2000001, 2);
  SetVar(2000002, 3);
  struct Case {
    int32_t flags, x, y, value;
  };
  const Case cases[] = {
      {kMapPosition | At(0), 2, 3, 4006},                 // tiles: the half-tile position (4, 6)
      {kMapPosition | At(0) | kHalfTiles, 2, 3, 2003},
      {kMapPosition | At(0), 2000001, 2000002, 4006},     // through variables
      {kMapPosition | At(1), 4, 6, 3},                    // events 3 and 8 on that tile: the first
      {kMapPosition | At(1) | kHalfTiles, 9, 12, 8},
      {kMapPosition | At(1), 5, 6, -1},
      {kMapPosition | At(2), 2, 0, 0},                    // passable at x 4
      {kMapPosition | At(2), 3, 0, 1},
      {kMapPosition | At(3), 0, 3, 0},                    // the hero can step at y 6
      {kMapPosition | At(3), 0, 4, 1},
      {kMapPosition | At(4), 2, 0, 77},
      {kMapPosition | At(4), 3, 0, 0},
      {kMapPosition | At(5), 2, 3, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(Plus(c.flags, c.x, c.y)), c.value) << std::hex << c.flags << std::dec << " " << c.x << "," << c.y;
  }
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
  // Read would put 12345 back into the target, so this runs the command directly: 3000000 + 6 is
  // held to 999999.
  SetVar(kTarget, 3000000);
  const CommandList bounded = {Plus(kOther | Assign(1) | 1, 0)};
  Run(bounded);
  EXPECT_EQ(Var(kTarget), 999999);

  // Cleared first because the writes before may have left the flag set.
  TheMapState->pageRefresh = 0;
  EXPECT_EQ(Read(Plus(kOther | Assign(9), 0)), 12345) << "operator 9 writes nothing";
  EXPECT_EQ(TheMapState->pageRefresh, 1) << "but the pages are flagged";

  // Flag 0x10 makes the target indirect: 2000020 holds 21, so the map id 6 is added to the 4 in
  // 2000021.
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
  // Takes the spots in slot order (events 3, 8, 5). Draw positions are in quarter pixels, so hit
  // is pixel (90, 80), which puts the mouse 10 pixels right of its left edge and 20 below its top.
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
  // Event 8 comes first in the slots, yet 5 wins by id.
  EXPECT_EQ(under(away, hit, hit), 5);
  // 400 / 4 is 100, exactly the mouse's x, so the left edge itself is outside.
  EXPECT_EQ(under(away, away, {400, 320}), -1) << "the leftmost column is no hit";
  // 360 / 4 is 90, so the mouse is only 10 pixels below the top.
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
