// The set-position command run from command lists: a transfer of the hero
// is only marked for the frame to carry out, and waits while another one
// is pending, a window is up or a transition runs; map events are placed at
// once. (The frame carrying a transfer out to another map:
// tests/game/core/transfer_run_test.cpp.)
#include "game/world/characters/event_character.h"
#include "tests/game/event/event_test.h"

using namespace commands;

namespace {

// Each test runs a short command list with Run, then steps the same interpreter with RunFrames and
// reads the outcome from global state: the transfer fields of TheSystemState for the hero, an
// EventCharacter's position for map events. A SetTo on kAfter placed behind the command shows
// whether the list got past its wait. Because that state outlives a case, the loops reset whatever
// they are about to check before running the next list.
constexpr int32_t kAfter = 2000080;
constexpr int32_t kVariable = 2000005;
constexpr int32_t kStoredPositions = 7;  // the System database type
constexpr int32_t kOnMap = 3;

class SetPosition : public EventTest {
public:
  void SetUp() override {
    EventTest::SetUp();
    // The command takes no facing, so this 4 has to turn up as the last field of the transfers
    // marked below.
    TheHero->direction = 4;
    MakeType(*TheSystemDatabase, kStoredPositions, {1000, 1001, 1002}, 2);
    // The middle cell holds a variable's id, not a coordinate. With that variable at 11 the row
    // reads as map 4, x 11, y 6.
    const int32_t row1[] = {4, kVariable, 6};
    for (int32_t content = 0; content < 3; ++content) {
      SetDbIntItem(*TheSystemDatabase, kStoredPositions, 1, content, row1[content]);
    }
  }
  struct Transfer {
    int32_t pending, map, x, y, direction;
    // The defaulted comparison covers all five fields, so one EXPECT_EQ also catches a field that
    // changed when it should not have.
    bool operator==(const Transfer&) const = default;
  };
  static Transfer Marked() {
    const SystemState& s = *TheSystemState;
    return {s.transferPending, s.transferMap, s.transferX, s.transferY, s.transferDirection};
  }
  // Without this, a case whose command marked nothing could pass on the mark left by the case
  // before it.
  static void ClearMark() {
    SystemState& s = *TheSystemState;
    s.transferPending = 0;
    s.transferMap = s.transferX = s.transferY = s.transferDirection = 0;
  }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace that
// encloses SetPosition.
void PrintTo(const SetPosition::Transfer& t, std::ostream* out) {
  *out << "{pending " << t.pending << ", map " << t.map << ", " << t.x << ", " << t.y << ", facing " << t.direction
       << "}";
}

TEST_F(SetPosition, ATransferIsMarkedWithItsDestinationAndTheHerosFacing) {
  SetVar(kVariable, 11);
  struct Case {
    const char* what;
    // For the hero the order is -1, x, y, map, while Transfer puts the map second: {-1, 7, 8, 2}
    // is marked as {1, 2, 7, 8, 4}. With -10001 the next number is the row of the stored position.
    std::vector<int32_t> ints;  // after the code
    Transfer marked;
  };
  const Case cases[] = {
      {"map, x and y as numbers", {-1, 7, 8, 2}, {1, 2, 7, 8, 4}},
      {"map -1 is the current one", {-1, 7, 8, -1}, {1, 1, 7, 8, 4}},
      {"each through a variable", {-1, kVariable, kVariable, kVariable}, {1, 11, 11, 11, 4}},
      {"a stored position; a cell may name a variable", {-10001, 1}, {1, 4, 11, 6, 4}},
  };
  for (const Case& c : cases) {
    ClearMark();
    std::vector<int32_t> ints = {kCmdSetPosition};
    ints.insert(ints.end(), c.ints.begin(), c.ints.end());
    const CommandList list = {Cmd(ints), SetTo(kAfter, 1)};
    SetVar(kAfter, 0);
    EventInterpreter& main = Run(list);
    EXPECT_EQ(Marked(), c.marked) << c.what;
    EXPECT_EQ(Var(kAfter), 0) << c.what << ": the list waits a tick, for the frame to carry the transfer out";
    // RunFrames leaves the mark set, so this also shows that a pending transfer does not hold back
    // an ordinary command such as SetTo.
    RunFrames(main, 1);
    EXPECT_EQ(Var(kAfter), 1) << c.what;
  }
}

TEST_F(SetPosition, ATransferWaitsWhileAnotherIsPendingAWindowIsUpOrATransitionRuns) {
  struct Case {
    const char* what;
    // A pointer to member lets one loop raise and drop either flag.
    uint8_t SystemState::*flag;
  };
  const Case cases[] = {
      {"a message or choice window", &SystemState::windowBusy},
      {"a transition", &SystemState::transitionActive},
  };
  for (const Case& c : cases) {
    ClearMark();
    (*TheSystemState).*c.flag = 1;
    const CommandList list = {Cmd({kCmdSetPosition, -1, 7, 8, 2})};
    EventInterpreter& main = Run(list);
    // Three frames tell a wait that lasts as long as the flag from the single tick that follows a
    // finished command.
    RunFrames(main, 3);
    EXPECT_EQ(Marked(), (Transfer{0, 0, 0, 0, 0})) << c.what;
    EXPECT_EQ(main.line, 0) << c.what;
    (*TheSystemState).*c.flag = 0;
    RunFrames(main, 1);
    EXPECT_EQ(Marked(), (Transfer{1, 2, 7, 8, 4})) << c.what;
  }
  // Two in a row: the second yields until the frame has carried the first
  // out (PerformTransfer clears the mark).
  ClearMark();
  const CommandList list = {Cmd({kCmdSetPosition, -1, 7, 8, 2}), Cmd({kCmdSetPosition, -10001, 1})};
  EventInterpreter& main = Run(list);
  RunFrames(main, 3);
  EXPECT_EQ(Marked(), (Transfer{1, 2, 7, 8, 4}));
  EXPECT_EQ(main.line, 1);
  // Stands in for the frame's work. The old map and coordinates stay behind, so the check below
  // proves that the second command overwrites them.
  TheSystemState->transferPending = 0;
  RunFrames(main, 1);
  // This test never sets kVariable, so the stored row's x comes out as 0.
  EXPECT_EQ(Marked(), (Transfer{1, 4, 0, 6, 4}));
}

TEST_F(SetPosition, MapEventsArePlacedAtOnce) {
  TheMapState->map.events = {MapEvent(kOnMap)};
  TheMapState->eventCharacters.resize(1);
  // Taken after the resize, since growing the vector could leave an earlier reference dangling.
  EventCharacter& event = TheMapState->eventCharacters[0];
  event.eventId = kOnMap;
  SetVar(kVariable, 9);
  struct Case {
    const char* what;
    int32_t who, x, y;
    int32_t atX, atY;  // in half tiles
  };
  // The order matters: the last case expects 4, 18 because that is where the second one left the
  // event. Positions are twice the tile numbers, so tile 9 gives 18 and tile 4 gives 8.
  const Case cases[] = {
      {"by id, x and y through variables", kOnMap, kVariable, 4, 18, 8},
      {"-2 is the running event", -2, 2, kVariable, 4, 18},
      {"an event not on the map: nothing", kOnMap + 1, 5, 5, 4, 18},
  };
  for (const Case& c : cases) {
    const CommandList list = {Cmd({kCmdSetPosition, c.who, c.x, c.y}), SetTo(kAfter, 1)};
    SetVar(kAfter, 0);
    // Passing kOnMap as the running event is what gives -2 something to refer to.
    EventInterpreter& main = Run(list, kOnMap);
    EXPECT_EQ(event.x, c.atX) << c.what;
    EXPECT_EQ(event.y, c.atY) << c.what;
    EXPECT_EQ(TheSystemState->transferPending, 0) << c.what;
    EXPECT_EQ(Var(kAfter), 0) << c.what << ": a tick's wait after placing too";
    RunFrames(main, 1);
    EXPECT_EQ(Var(kAfter), 1) << c.what;
  }
}

}  // namespace
