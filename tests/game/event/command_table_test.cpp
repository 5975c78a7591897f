// The command table walked against the game's list of commands: every
// registered entry has the code, handler name and kind of its row, no code
// is registered twice, and every code of a family that is built has its
// handler while the others are passed over.
#include "game/event/command_table.h"

#include "game/data/records/event_command_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr CommandKind kOn = CommandKind::kRunsOn;
constexpr CommandKind kRet = CommandKind::kReturns;

struct Row {
  int32_t code;
  int32_t stored;  // the code as the game's command lists hold it
  const char* name;
  CommandKind kind;
};

const std::vector<Row>& CommandList() {
  static const std::vector<Row> rows = {
      {kCmdShowMessage, 101, "CmdShowMessage", kRet},
      {kCmdChoices, 102, "CmdChoices", kRet},
      {kCmdCloseChoiceWindow, 104, "CmdCloseChoiceWindow", kRet},
      {kCmdCloseMessageWindow, 105, "CmdCloseMessageWindow", kRet},
      {kCmdBranchOnVariables, 111, "CmdBranchOnVariables", kOn},
      {kCmdBranchOnStrings, 112, "CmdBranchOnStrings", kOn},
      {kCmdVariableOperation, 121, "CmdVariableOperation", kOn},
      {kCmdStringOperation, 122, "CmdStringOperation", kRet},
      {kCmdKeyInput, 123, "CmdKeyInput", kRet},
      {kCmdVariableOperationPlus, 124, "CmdVariableOperationPlus", kOn},
      {kCmdSetPosition, 130, "CmdSetPosition", kRet},
      {kCmdSound, 140, "CmdSound", kOn},
      {kCmdPicture, 150, "CmdPicture", kOn},
      {kCmdColorTone, 151, "CmdColorTone", kRet},
      {kCmdTransitionSetting, 160, "CmdTransitionSetting", kRet},
      {kCmdScreenOut, 161, "CmdScreenOut", kRet},
      {kCmdScreenIn, 162, "CmdScreenIn", kRet},
      {kCmdLoopStart, 170, "CmdLoopStart", kOn},
      {kCmdLoopBreak, 171, "CmdLoopBreak", kOn},
      {kCmdEndEvent, 172, "CmdEndEvent", kRet},
      {kCmdEraseEvent, 173, "CmdEraseEvent", kRet},
      {kCmdToTitle, 174, "CmdToTitle", kRet},
      {kCmdEndGame, 175, "CmdEndGame", kRet},
      {kCmdLoopContinue, 176, "CmdLoopContinue", kOn},
      {kCmdFreezeScreen, 177, "CmdFreezeScreen", kRet},
      {kCmdUnfreezeScreen, 178, "CmdUnfreezeScreen", kRet},
      {kCmdLoopCount, 179, "CmdLoopCount", kOn},
      {kCmdWait, 180, "CmdWait", kRet},
      {kCmdMoveRoute, 201, "CmdMoveRoute", kRet},
      {kCmdWaitForMoves, 202, "CmdWaitForMoves", kRet},
      {kCmdCallEvent, 210, "CmdCallEvent", kRet},
      {kCmdReserveEvent, 211, "CmdReserveEvent", kRet},
      {kCmdLabel, 212, "CmdLabel", kOn},
      {kCmdJumpToLabel, 213, "CmdJumpToLabel", kOn},
      {kCmdSaveLoad, 220, "CmdSaveLoad", kRet},
      {kCmdReadSaveValue, 221, "CmdReadSaveValue", kRet},
      {kCmdWriteSaveValue, 222, "CmdWriteSaveValue", kRet},
      {kCmdAllowAutoMoves, 230, "CmdAllowAutoMoves", kRet},
      {kCmdHoldAutoMoves, 231, "CmdHoldAutoMoves", kRet},
      {kCmdChipFlag, 240, "CmdChipFlag", kRet},
      {kCmdTilesetSwitch, 241, "CmdTilesetSwitch", kRet},
      {kCmdRewriteTiles, 242, "CmdRewriteTiles", kRet},
      {kCmdDatabaseOperation, 250, "CmdDatabaseOperation", kOn},
      {kCmdDownload, 260, "CmdDownload", kRet},
      {kCmdPartyOperation, 270, "CmdPartyOperation", kRet},
      {kCmdScreenShake, 280, "CmdScreenShake", kRet},
      {kCmdScrollMap, 281, "CmdScrollMap", kRet},
      {kCmdCharacterEffect, 290, "CmdCharacterEffect", kRet},
      {kCmdCaseMarker401, 401, "CmdCaseMarker401", kOn},
      {kCmdCaseMarker402, 402, "CmdCaseMarker402", kOn},
      {kCmdCaseMarker420, 420, "CmdCaseMarker420", kOn},
      {kCmdCaseMarker421, 421, "CmdCaseMarker421", kOn},
      {kCmdLoopEnd, 498, "CmdLoopEnd", kOn},
      {kCmdBranchEnd, 499, "CmdBranchEnd", kOn},
      {kCmdScenarioHook, 10001, "CmdScenarioHook", kRet},
  };
  return rows;
}

// The codes of the families built so far; every other code is passed over.
// clang-format off
const std::set<int32_t> kBuilt = {
    // messages, choices, key input
    kCmdShowMessage, kCmdChoices, kCmdCloseChoiceWindow, kCmdCloseMessageWindow, kCmdKeyInput,
    // branches, loops, labels
    kCmdBranchOnVariables, kCmdBranchOnStrings, kCmdLoopStart, kCmdLoopBreak, kCmdLoopContinue, kCmdLoopCount,
    kCmdLabel, kCmdJumpToLabel, kCmdCaseMarker401, kCmdCaseMarker402, kCmdCaseMarker420, kCmdCaseMarker421,
    kCmdLoopEnd, kCmdBranchEnd,
    // calls and reservations
    kCmdCallEvent, kCmdReserveEvent,
    // variables, texts, databases
    kCmdVariableOperation, kCmdVariableOperationPlus, kCmdStringOperation, kCmdDatabaseOperation,
    // map, characters, ends
    kCmdSetPosition, kCmdChipFlag, kCmdTilesetSwitch, kCmdRewriteTiles, kCmdMoveRoute, kCmdWaitForMoves,
    kCmdAllowAutoMoves, kCmdHoldAutoMoves, kCmdEndEvent, kCmdEraseEvent, kCmdToTitle, kCmdEndGame,
    // pictures, effects
    kCmdPicture, kCmdCharacterEffect,
    // screen effects, sounds, waits, shake, scroll
    kCmdSound, kCmdColorTone, kCmdTransitionSetting, kCmdScreenOut, kCmdScreenIn, kCmdFreezeScreen,
    kCmdUnfreezeScreen, kCmdWait, kCmdScreenShake, kCmdScrollMap,
    // saves, the party, downloads
    kCmdSaveLoad, kCmdReadSaveValue, kCmdWriteSaveValue, kCmdPartyOperation, kCmdDownload,
    // the scenario scripts
    kCmdScenarioHook,
};
// clang-format on

}  // namespace

// Command lists come from the game's files: each name must hold the number
// the files store for that command.
TEST(CommandTable, EachCodeNameHoldsTheNumberListsStore) {
  for (const Row& row : CommandList()) EXPECT_EQ(row.code, row.stored) << row.name;
  EXPECT_EQ(kCmdBlank, 0) << "a new command";
}

TEST(CommandTable, EveryEntryHasTheCodeNameAndKindOfItsRow) {
  const CommandTable& table = TheCommandTable();
  std::set<int32_t> seen;
  for (const CommandRegistration& r : table.Registrations()) {
    SCOPED_TRACE(r.code);
    EXPECT_TRUE(seen.insert(r.code).second) << "registered twice";
    const auto row =
        std::find_if(CommandList().begin(), CommandList().end(), [&](const Row& row) { return row.code == r.code; });
    ASSERT_NE(row, CommandList().end()) << "not a command of the game";
    ASSERT_NE(r.entry.name, nullptr);
    EXPECT_STREQ(r.entry.name, row->name);
    EXPECT_EQ(r.entry.kind, row->kind);
    EXPECT_NE(r.entry.handler, nullptr);
    const CommandEntry& found = table.Find(r.code);
    EXPECT_EQ(found.handler, r.entry.handler) << "the lookup gives the registered handler";
  }
  EXPECT_EQ(seen, kBuilt);
}

TEST(CommandTable, CodesWithoutAHandlerArePassedOver) {
  const CommandTable& table = TheCommandTable();
  std::set<int32_t> codes = {kCmdBlank, -1, 103, 300, 511, 512, 9999, 10002, INT32_MIN, INT32_MAX};
  for (const Row& row : CommandList()) {
    if (!kBuilt.count(row.code)) codes.insert(row.code);
  }
  for (int32_t code : codes) {
    const CommandEntry& entry = table.Find(code);
    EXPECT_EQ(entry.kind, CommandKind::kPassedOver) << code;
    EXPECT_EQ(entry.handler, nullptr) << code;
  }
}
