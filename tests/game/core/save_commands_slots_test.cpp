// The save-data commands on the game's own save slots: the files they write
// by slot number and by name, single values read and written inside a
// save, and a load of a slot without a file, run from a command list on the
// main interpreter.
#include "game/core/core_objects.h"
#include "game/data/records/event_command_codes.h"
#include "game/data/state/game_values.h"
#include "game/event/interpreter_frame.h"
#include "tests/game/core/save_fixture.h"
#include "tests/support/game_files/event_commands.h"
#include "tests/support/game_files/event_writer.h"
#include "tools/demo_game/demo_game.h"

using namespace commands;

namespace {

constexpr int32_t kNumber = 2000010, kRead = 2000020, kReadBack = 2000021, kAfter = 2000022;
constexpr int32_t kText = 3000005, kName = 3000006, kReadText = 3000007;

class SaveCommandsOnSlots : public SaveGame {
protected:
  void SetUp() override {
    SaveGame::SetUp();
    // The demo's start event, which the main interpreter would pick after
    // each list, has run.
    WriteIntVariable(*TheVariableStore, kDemoStartedVariable, 1);
  }
  void Run(const CommandList& list) {
    list_ = list;
    BeginEventList(*TheMainInterpreter, list_, -1, -1);
    RunInterpreterFrame(*TheMainInterpreter);
  }
  static int32_t Var(int32_t id) { return ReadIntVariable(*TheVariableStore, id); }

  CommandList list_;
};

EventCommand SetText(int32_t id, const std::string& text) { return Cmd({kCmdStringOperation, id, 0, 0}, {text}); }

}  // namespace

TEST_F(SaveCommandsOnSlots, FilesByNumberAndNameAndSingleValuesInThem) {
  Run({SetTo(kNumber, 55), SetText(kText, "abc"), SetText(kName, "named"),
       Cmd({kCmdSaveLoad, 0, 3}),      // Save\SaveData03.sav
       Cmd({kCmdSaveLoad, 0, kName}),  // the file "named", no extension
       Cmd({kCmdSaveLoad, 0, 5}), SetTo(kNumber, 1), Cmd({kCmdReadSaveValue, kRead, 5, kNumber}),
       Cmd({kCmdReadSaveValue, kReadText, 5, kText}), Cmd({kCmdWriteSaveValue, 7, 5, kNumber + 1}),
       Cmd({kCmdReadSaveValue, kReadBack, 5, kNumber + 1}), Cmd({kCmdSaveLoad, 1, 9}),  // no file: the event goes on
       SetTo(kAfter, 1), Cmd({kCmdBlank})});
  EXPECT_FALSE(SlotFile(3).empty());
  EXPECT_FALSE(folder_.Read("named").empty());
  EXPECT_TRUE(folder_.Read("named.sav").empty());
  EXPECT_EQ(Var(kRead), 55) << "normal variable 10 as saved";
  EXPECT_EQ(ReadTextVariable(*TheVariableStore, kReadText), "abc");
  EXPECT_EQ(Var(kReadBack), 7);
  EXPECT_EQ(Var(kNumber), 1) << "the running game keeps its own";
  EXPECT_EQ(Var(kAfter), 1);
  EXPECT_FALSE(InterpreterAbort);
  EXPECT_TRUE(BannerLines().empty());

  // The value written went into the file: a fresh set of slots reads it.
  *TheSaveSlotManager = SaveSlotManager(*TheCommonEventList);
  EXPECT_EQ(ReadSlotIntVariable(5, kNumber + 1, "Save\\SaveData"), 7);
  EXPECT_EQ(ReadSlotIntVariable(5, kNumber, "Save\\SaveData"), 55);
}

// The party in a save: a save holding seven party names loads, and the
// restore takes six of them; one whose hero has four followers (the game
// writes five) is damaged: refused with the damage banner, the running game
// as it was.
TEST_F(SaveCommandsOnSlots, PartyNamesAndFollowersOfASave) {
  TheMainInterpreter->partyTexts = {"1", "2", "3", "4", "5", "6", "7"};
  ASSERT_TRUE(SaveGameSlot(4, true, "Save\\SaveData"));
  TheMainInterpreter->partyTexts.clear();
  ASSERT_TRUE(LoadGameSlot(4, true, false, "Save\\SaveData"));
  InterpreterAbort = false;
  EXPECT_EQ(TheMainInterpreter->partyTexts.size(), 7u);
  Run({Cmd({kCmdPartyOperation, 4 | 0x80}), Cmd({kCmdBlank})});
  std::vector<std::string> members = {TheHero->graphicName};
  for (const Character& follower : TheHero->followers) members.push_back(follower.graphicName);
  EXPECT_EQ(members, (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));

  TheHero->followers.resize(4);
  ASSERT_TRUE(SaveGameSlot(6, true, "Save\\SaveData"));
  TheHero->followers.resize(5);
  WriteIntVariable(*TheVariableStore, kNumber, 31);
  const size_t banners = BannerLines().size();
  EXPECT_FALSE(LoadGameSlot(6, true, false, "Save\\SaveData"));
  EXPECT_EQ(BannerLines().size(), banners + 1) << "the damage banner";
  EXPECT_EQ(TheHero->followers.size(), 5u);
  EXPECT_EQ(Var(kNumber), 31) << "the running game untouched";
}
