// Transfers of the hero played through the frame loop: the set-position
// command only marks a transfer, the frame carries it out after the hero's
// update, and the event's list goes on in the next frame on the new map. A
// second transfer right after the first waits until that one is done.
#include "tests/game/core/game_run_fixture.h"
#include "tests/support/game_files/event_commands.h"
#include "tests/support/game_files/event_writer.h"
#include "tools/demo_game/demo_game.h"
#include "tools/demo_game/demo_map.h"

using namespace commands;

namespace {

constexpr int32_t kFirst = 2000100;   // map, x, y after the first transfer
constexpr int32_t kSecond = 2000110;  // and after the second
constexpr int32_t kHero = -2;
constexpr int32_t kCharacterValue = 0x1000, kOtherValue = 0x3000;

EventCommand Plus(int32_t target, int32_t flags, int32_t first, int32_t second = 0) {
  return Cmd({kCmdVariableOperationPlus, target, flags, first, second});
}

// The map number, the hero's x and y in tiles, from kFirst or kSecond on.
std::vector<EventCommand> NoteWhere(int32_t first) {
  return {Plus(first, kOtherValue, 0), Plus(first + 1, kCharacterValue, kHero, 0),
          Plus(first + 2, kCharacterValue, kHero, 1)};
}

class TransferRun : public GameRunTest {};

}  // namespace

TEST_F(TransferRun, TheFrameCarriesTransfersOutOneAfterTheOther) {
  // The start map's automatic event sends the hero to the second map, then
  // back to the start position (System database type 7, row 0).
  MapFileFixture map = DemoStartMap("Start");
  for (MapEvent& event : map.events) {
    if (event.id != kDemoAutomaticEvent) continue;
    CommandList& list = event.pages[0].commands;
    list = {SetTo(kDemoTriggerVariable + 1, 1),  // the page's condition: it runs once
            Cmd({kCmdSetPosition, -1, 3, 4, kDemoSecondMap})};
    for (const EventCommand& c : NoteWhere(kFirst)) list.push_back(c);
    list.push_back(Cmd({kCmdSetPosition, -10001, 0}));
    for (const EventCommand& c : NoteWhere(kSecond)) list.push_back(c);
    list.push_back(Cmd({kCmdBlank}));
  }
  game_.Write("Data/MapData/Start.mps", WriteMapFileFixture(map));
  HeadlessOptions options;
  options.frames = 10;
  options.variablesOut = game_.Path() + "/variables.txt";
  ASSERT_EQ(Play(options), 0);
  std::map<int32_t, int32_t> values = NumericVariables(GameFile("variables.txt"));
  EXPECT_EQ((std::vector<int32_t>{values[kFirst], values[kFirst + 1], values[kFirst + 2]}),
            (std::vector<int32_t>{kDemoSecondMap, 3, 4}));
  EXPECT_EQ((std::vector<int32_t>{values[kSecond], values[kSecond + 1], values[kSecond + 2]}),
            (std::vector<int32_t>{kDemoStartMap, kDemoStartX, kDemoStartY}));
  EXPECT_TRUE(Banners().empty()) << testing::PrintToString(Banners());
  EXPECT_TRUE(Boxes().empty()) << testing::PrintToString(Boxes());
}
