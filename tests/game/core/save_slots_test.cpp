// Saving the game into slots and reading it back, into the slot and into the
// running game; the slot tables; the single values read and written inside
// a slot; the link the save-data commands call through.
#include "tests/game/core/save_fixture.h"

#include "game/core/core_objects.h"
#include "game/core/replay_log.h"
#include "game/data/records/game_info.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/display/display_objects.h"
#include "game/display/picture_list.h"
#include "game/event/commands/save_slot_links.h"
#include "game/world/world_objects.h"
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

TEST_F(SaveGame, AfterALoadIntoTheGameTheSlotReadsAndWritesWhatItsFileHolds) {
  ShapeLiveGame(5);
  ASSERT_TRUE(SaveGameSlot(3, true, kSaveData));
  ShapeLiveGame(9);
  ASSERT_TRUE(LoadGameSlot(3, true, false, kSaveData));
  ReleaseReplacedLiveParts();
  ShapeLiveGame(9);  // the running game moves on; the slot does not follow it
  EXPECT_EQ(ReadSlotIntVariable(3, 2000007, kSaveData), 5);
  EXPECT_EQ(ReadSlotTextVariable(3, 3000002, kSaveData), "text 5");

  ASSERT_TRUE(LoadGameSlot(3, true, false, kSaveData));
  ReleaseReplacedLiveParts();
  // A value written into the slot keeps every other value of its file.
  WriteSlotIntVariable(3, 2000008, 77, kSaveData);
  TheSaveSlotManager->slotCached[3] = false;
  EXPECT_EQ(ReadSlotIntVariable(3, 2000008, kSaveData), 77);
  EXPECT_EQ(ReadSlotIntVariable(3, 2000007, kSaveData), 5);
  EXPECT_EQ(ReadSlotTextVariable(3, 3000002, kSaveData), "text 5");
  EXPECT_EQ(ReadSlotIntVariable(3, 2100003, kSaveData), 6);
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

namespace {

TEST_F(SaveGame, ALiveLoadOfASlotFoundDamagedReadsItsFileAgain) {
  ShapeLiveGame(5);
  ASSERT_TRUE(SaveGameSlot(3, true, kSaveData));
  const std::string whole = SlotFile(3);
  folder_.Write(SlotFileName(3), whole.substr(0, whole.size() - 1));
  *TheSaveSlotManager = SaveSlotManager(*TheCommonEventList);
  EXPECT_FALSE(LoadGameSlot(3, false, false, kSaveData));
  EXPECT_TRUE(TheSaveSlotManager->slotDamaged[3]);
  // A read for values is not tried again while the slot is known damaged.
  folder_.Write(SlotFileName(3), whole);
  EXPECT_TRUE(LoadGameSlot(3, false, false, kSaveData));
  EXPECT_EQ(ReadSlotIntVariable(3, 2000007, kSaveData), 0);
  // A load into the game always reads the file.
  ShapeLiveGame(9);
  ASSERT_TRUE(LoadGameSlot(3, true, false, kSaveData));
  EXPECT_EQ(ReadIntVariable(*TheVariableStore, 2000007), 5);
  EXPECT_FALSE(TheSaveSlotManager->slotDamaged[3]);
}

TEST_F(SaveGame, AMissingNamedFileLeavesSlotZeroEmpty) {
  ShapeLiveGame(5);
  ASSERT_TRUE(SaveGameSlot(0, true, "First"));
  EXPECT_EQ(ReadSlotIntVariable(0, 2000007, "First"), 5);
  // Another name whose file is missing reads nothing of the first file.
  EXPECT_EQ(ReadSlotIntVariable(0, 2000007, "Second"), 0);
  EXPECT_FALSE(TheSaveSlotManager->slotCached[0]);
  // A value written under it goes into an empty game, saved under its own
  // name.
  WriteSlotIntVariable(0, 2000008, 77, "Second");
  ASSERT_TRUE(folder_.Exists("Second"));
  EXPECT_EQ(ReadSlotIntVariable(0, 2000008, "Second"), 77);
  EXPECT_EQ(ReadSlotIntVariable(0, 2000007, "Second"), 0);
  EXPECT_EQ(ReadSlotIntVariable(0, 2000007, "First"), 5);
  EXPECT_FALSE(folder_.Exists("Second00.sav"));
}

// "ERROR -1番目以下のデータを読みに行っています"
constexpr char kNegativeSlotText[] =
    "ERROR -1\x94\xD4\x96\xDA\x88\xC8\x89\xBA\x82\xCC\x83"
    "f\x81[\x83^\x82\xF0\x93\xC7\x82\xDD\x82\xC9\x8Ds\x82\xC1"
    "\x82\xC4\x82\xA2\x82\xDC\x82\xB7";

TEST_F(SaveGame, SlotsUpTo999AreTheSlotsAndOthersAreRefused) {
  struct Case {
    int32_t slot;
    bool exists;
    std::string file;
  };
  for (const Case& c : {Case{100, true, "Save/SaveData100.sav"}, Case{999, true, "Save/SaveData999.sav"},
                        Case{1000, false, "Save/SaveData1000.sav"}, Case{-1, false, "Save/SaveData-1.sav"},
                        Case{INT32_MIN, false, ""}}) {
    SCOPED_TRACE(c.slot);
    ShapeLiveGame(5);
    EXPECT_EQ(SaveGameSlot(c.slot, true, kSaveData), c.exists);
    EXPECT_EQ(!c.file.empty() && folder_.Exists(c.file), c.exists);
    EXPECT_EQ(LoadGameSlot(c.slot, false, false, kSaveData), c.exists);
    EXPECT_EQ(ReadSlotIntVariable(c.slot, 2000007, kSaveData), c.exists ? 5 : 0);
    EXPECT_EQ(ReadSlotTextVariable(c.slot, 3000002, kSaveData), c.exists     ? "text 5"
                                                                : c.slot < 0 ? kNegativeSlotText
                                                                             : "");
    WriteSlotIntVariable(c.slot, 2000007, 6, kSaveData);
    EXPECT_EQ(ReadSlotIntVariable(c.slot, 2000007, kSaveData), c.exists ? 6 : 0);
    EXPECT_EQ(LoadGameSlot(c.slot, true, false, kSaveData), c.exists);
  }
  EXPECT_EQ(TheSaveSlotManager->snapshots.size(), 1000u);
}

TEST_F(SaveGame, TitlesOfAnyLengthAndGamesOfAnySizeSaveAndLoad) {
  // A title longer than 512 bytes; variables past five million bytes.
  TheGameInfo->texts[kTextTitle] = std::string(600, 'T');
  ShapeLiveGame(5);
  TheVariableStore->numericGroups.assign(2, std::vector<int32_t>(700000, 3));
  const std::string saved = LiveFields();
  ASSERT_TRUE(SaveGameSlot(7, true, kSaveData));
  EXPECT_GT(SlotFile(7).size(), 5120000u);
  ShapeLiveGame(9);
  TheVariableStore->numericGroups.clear();
  ASSERT_TRUE(LoadGameSlot(7, true, false, kSaveData));
  EXPECT_EQ(LiveFields(), saved);
}

TEST_F(SaveGame, ReadingASlotTwiceReadsItsFileOnceAndASaveKeepsItInMemory) {
  ShapeLiveGame(5);
  ASSERT_TRUE(SaveGameSlot(5, true, kSaveData));
  *TheSaveSlotManager = SaveSlotManager(*TheCommonEventList);
  EXPECT_EQ(ReadSlotIntVariable(5, 2000007, kSaveData), 5);
  folder_.Write(SlotFileName(5), "");
  EXPECT_EQ(ReadSlotIntVariable(5, 2000007, kSaveData), 5);
  WriteSlotIntVariable(5, 2000007, 8, kSaveData);
  EXPECT_EQ(ReadSlotIntVariable(5, 2000007, kSaveData), 8);
  // The running event's own self variables mean nothing in a save.
  EXPECT_EQ(ReadSlotIntVariable(5, 1100000, kSaveData), 0);
  EXPECT_EQ(ReadSlotIntVariable(5, 1600000, kSaveData), 0);
}

TEST_F(SaveGame, DuringAReplaySavingWritesNothingAndSaysTrueAndAReplayLoadStartsThePlayback) {
  ShapeLiveGame(5);
  ASSERT_TRUE(SaveGameSlot(3, true, kSaveData));
  const ReplayLog saved = TheSaveSlotManager->snapshots[3].replay;
  ASSERT_TRUE(LoadGameSlot(3, false, true, kSaveData));
  EXPECT_TRUE(ReplayPlayback);
  EXPECT_EQ(TheSystemState->sceneNumber, kSceneStartBlock);
  EXPECT_EQ(TheReplayLog->codes, TheSaveSlotManager->snapshots[3].replay.codes);
  EXPECT_FALSE(TheReplayLog->codes.empty());
  ShapeLiveGame(9);
  EXPECT_TRUE(SaveGameSlot(4, true, kSaveData));
  EXPECT_FALSE(folder_.Exists(SlotFileName(4)));
  ReplayPlayback = false;
}

}  // namespace

namespace {

TEST_F(SaveGame, SnapshotsKeepTheirOwnLinkAndShareNothing) {
  const SaveSlotManager fresh(*TheCommonEventList);
  ASSERT_EQ(fresh.snapshots.size(), 20u);
  for (const GameStateSnapshot& snapshot : fresh.snapshots) {
    EXPECT_EQ(snapshot.main.holdsSaveData, 0);
    EXPECT_EQ(snapshot.variables.interpreter, &snapshot.main);
  }
  for (int32_t n = 0; n < kSaveSlotCount; ++n) {
    EXPECT_FALSE(fresh.slotCached[static_cast<size_t>(n)] || fresh.slotDamaged[static_cast<size_t>(n)]);
  }

  // A slot read before the list grows still reads its own system values.
  ShapeLiveGame(5);
  ASSERT_TRUE(SaveGameSlot(3, true, kSaveData));
  *TheSaveSlotManager = SaveSlotManager(*TheCommonEventList);
  ASSERT_EQ(ReadSlotIntVariable(3, 9000029, kSaveData), 7);
  SnapshotOfSlot(*TheSaveSlotManager, 24);
  EXPECT_EQ(TheSaveSlotManager->snapshots.size(), 25u);
  EXPECT_EQ(ReadSlotIntVariable(3, 9000029, kSaveData), 7);

  // A copy changes apart from its source.
  GameStateSnapshot copy = TheSaveSlotManager->snapshots[3];
  EXPECT_EQ(copy.variables.interpreter, &copy.main);
  WriteIntVariable(copy.variables, 2000007, 99, &copy.database);
  copy.pictures.pictures.clear();
  EXPECT_EQ(ReadSlotIntVariable(3, 2000007, kSaveData), 5);
  EXPECT_FALSE(TheSaveSlotManager->snapshots[3].pictures.pictures.empty());
}

// The slots a manager starts with share one fresh snapshot until written: a
// write through one slot reaches no other slot, whether that one was reached
// for writing before the write, after it, or only read.
TEST_F(SaveGame, AWriteIntoOneStartingSlotLeavesEveryOtherFresh) {
  SaveSlotManager manager(*TheCommonEventList);
  const GameStateSnapshot fresh(*TheCommonEventList);
  GameStateSnapshot& before = manager.snapshots[4];
  GameStateSnapshot& written = manager.snapshots[3];
  WriteIntVariable(written.variables, 2000007, 99, &written.database);
  WriteIntVariable(written.variables, 15000203, 98, &written.database);      // common 2, number slot 3
  WriteTextVariable(written.variables, 15000205, "own", &written.database);  // common 2, text 0
  written.main.holdsSaveData = 1;
  GameStateSnapshot& after = manager.snapshots[5];
  const SaveSlotManager& read = manager;

  ASSERT_EQ(read.snapshots.size(), 20u);
  EXPECT_EQ(&read.snapshots[3], &written);
  EXPECT_EQ(written.variables.commonSelfNumbers[2][3], 98);
  EXPECT_EQ(written.variables.commonSelfTexts[2][0], "own");
  EXPECT_EQ(ReadIntVariable(written.variables, 2000007, &written.database), 99);
  size_t n = 0;
  for (const GameStateSnapshot& slot : read.snapshots) {
    if (n != 3) {
      EXPECT_EQ(slot.main.holdsSaveData, 0) << n;
      EXPECT_EQ(slot.variables.numericGroups, fresh.variables.numericGroups) << n;
      EXPECT_EQ(slot.variables.commonSelfNumbers, fresh.variables.commonSelfNumbers) << n;
      EXPECT_EQ(slot.variables.commonSelfTexts, fresh.variables.commonSelfTexts) << n;
      EXPECT_EQ(slot.variables.interpreter, &slot.main) << n;
    }
    ++n;
  }
  EXPECT_EQ(n, 20u);
  EXPECT_NE(&before, &after);
  EXPECT_EQ(&read.snapshots[4], &before);
  EXPECT_EQ(&read.snapshots[5], &after);
}

// A slot takes the six live parts, its store linked to its own interpreter.
// Its replay log stays the one its file held: a replay reads the file again
// and plays back its log, and a save writes the live log.
TEST_F(SaveGame, CopyingTheLiveGameIntoASlotLeavesItsReplayLog) {
  ShapeLiveGame(5);
  RecordReplayFrame(*TheReplayLog, kReplayUp);
  GameStateSnapshot& slot = SnapshotOfSlot(*TheSaveSlotManager, 3);
  const ReplayLog slotLog = slot.replay;
  ASSERT_NE(slotLog, *TheReplayLog);
  CopyLiveIntoSnapshot(slot);
  EXPECT_EQ(slot.map, *TheMapState);
  EXPECT_EQ(slot.main, *TheMainInterpreter);
  EXPECT_EQ(slot.hero, *TheHero);
  EXPECT_EQ(slot.pictures, *ThePictureList);
  EXPECT_EQ(slot.database, *TheVariableDatabase);
  EXPECT_EQ(slot.variables.interpreter, &slot.main);
  VariableStore variables = slot.variables;
  variables.interpreter = TheVariableStore->interpreter;
  EXPECT_EQ(variables, *TheVariableStore);
  EXPECT_EQ(slot.replay, slotLog);
}

TEST_F(SaveGame, ACodedPictureTextHoldingAZeroByteComesBackWhole) {
  // A coded text keeps parameters in bytes that may be zero.
  const std::string coded(
      "\x1b"
      "c\x00\x00\x00\x01"
      "after",
      11);
  ShapeLiveGame(5);
  Picture& picture = FindOrInsertPicture(*ThePictureList, 5);
  picture.textState.sourceText = coded;
  const std::string saved = LiveFields();
  ASSERT_TRUE(SaveGameSlot(3, true, kSaveData));
  *TheSaveSlotManager = SaveSlotManager(*TheCommonEventList);
  ASSERT_TRUE(LoadGameSlot(3, false, false, kSaveData));
  EXPECT_EQ(FindPicture(TheSaveSlotManager->snapshots[3].pictures, 5)->textState.sourceText, coded);
  ASSERT_TRUE(LoadGameSlot(3, true, false, kSaveData));
  EXPECT_EQ(FindPicture(*ThePictureList, 5)->textState.sourceText, coded);
  EXPECT_EQ(LiveFields(), saved);
}

}  // namespace
