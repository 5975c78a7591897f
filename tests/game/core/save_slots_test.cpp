// Saving the game into slots and reading it back, into the slot and into the
// running game; the slot tables; the single values read and written inside
// a slot; the link the save-data commands call through.
#include "tests/game/core/save_fixture.h"

#include "game/core/core_objects.h"
#include "game/core/replay_log.h"
#include "game/display/display_objects.h"
#include "game/event/save_slot_links.h"
#include "tools/demo_game/demo_game.h"

namespace {

const std::string kSaveData = "Save\\SaveData";

TEST_F(SaveGame, ASavedSlotReadsBackWithEveryFieldTheGameHad) {
  ShapeLiveGame(5);
  ASSERT_TRUE(SaveGameSlot(3, true, kSaveData));
  const std::string plain = Plain(SlotFile(3));
  ASSERT_GT(plain.size(), 21u);
  EXPECT_EQ(static_cast<uint8_t>(plain[20]), kSaveMarker);
  EXPECT_EQ(static_cast<uint8_t>(plain.back()), kSaveMarker);
  const std::string saved = LiveBody();

  ShapeLiveGame(9);
  *TheSaveSlotManager = SaveSlotManager(*TheCommonEventList);
  ASSERT_TRUE(LoadGameSlot(3, false, false, kSaveData));
  EXPECT_TRUE(TheSaveSlotManager->slotCached[3]);
  EXPECT_EQ(TheSaveSlotManager->snapshots[3].main.holdsSaveData, 1);
  EXPECT_EQ(ReadSlotIntVariable(3, 2000007, kSaveData), 5);
  EXPECT_EQ(ReadSlotTextVariable(3, 3000002, kSaveData), "text 5");
  EXPECT_EQ(ReadSlotIntVariable(3, 9000029, kSaveData), 7);  // through the slot's own interpreter
  // The live game was not touched by reading a slot.
  EXPECT_EQ(ReadIntVariable(*TheVariableStore, 2000007), 9);
}

TEST_F(SaveGame, ALoadIntoTheGameReplacesEverySavedPartAndSavingAgainWritesTheSameBody) {
  ShapeLiveGame(5);
  const std::string saved = LiveFields();
  ASSERT_TRUE(SaveGameSlot(3, true, kSaveData));
  const std::string savedPlain = Plain(SlotFile(3));
  ShapeLiveGame(9);
  TheMapState->eventCharacters.emplace_back();
  ASSERT_TRUE(LoadGameSlot(3, true, false, kSaveData));
  EXPECT_EQ(LiveFields(), saved);
  EXPECT_EQ(ReadIntVariable(*TheVariableStore, 2000007), 5);
  EXPECT_EQ(TheMapState->map.tiles[1][2][3], 1005);
  EXPECT_EQ(TheHero->x, 15);
  EXPECT_EQ(TheSystemState->restartFlag, 1);
  EXPECT_EQ(TheMainInterpreter->lastLoadedSlot, 3);
  EXPECT_EQ(TheVariableStore->interpreter, &*TheMainInterpreter);
  // The replaced parts wait for the frame's interpreter step to return.
  EXPECT_EQ(TheSaveSlotManager->replacedMaps.size(), 1u);
  EXPECT_EQ(TheSaveSlotManager->replacedInterpreters.size(), 1u);
  ReleaseReplacedLiveParts();
  EXPECT_TRUE(TheSaveSlotManager->replacedMaps.empty());

  // Saving at once writes the same plain file but for the replay log, to
  // which the writer appends a marker of the random state each time.
  ASSERT_TRUE(SaveGameSlot(4, true, kSaveData));
  const std::string again = Plain(SlotFile(4));
  SaveBuffer emptyLog;
  ReplayLog empty;
  WriteReplayLog(empty, emptyLog);
  const size_t header = 20 + 1 + 2 + sizeof kDemoTitle + 2;
  const size_t fields = saved.size() - 1 - static_cast<size_t>(emptyLog.cursor);
  ASSERT_GT(again.size(), header + fields);
  EXPECT_EQ(again.substr(0, header + fields).substr(20), savedPlain.substr(0, header + fields).substr(20));
}

TEST_F(SaveGame, TheLinkReachesTheSlotsOnceTheGameStateIsBuilt) {
  ShapeLiveGame(5);
  const SaveSlotCalls& calls = SaveSlotLinks.Get();
  ASSERT_TRUE(calls.saveGameSlot(2, true, kSaveData));
  EXPECT_EQ(calls.readSlotIntVariable(2, 2000007, kSaveData), 5);
  calls.writeSlotIntVariable(2, 2000007, 44, kSaveData);
  *TheSaveSlotManager = SaveSlotManager(*TheCommonEventList);
  EXPECT_EQ(calls.readSlotIntVariable(2, 2000007, kSaveData), 44);
  TearDownGameState();
  EXPECT_FALSE(SaveSlotLinks.Get().saveGameSlot(2, true, kSaveData));
  BuildGameState();
}

}  // namespace
