// The command table walked against the game's list of commands: every
// registered entry has the code, handler name and kind of its row, no code
// is registered twice, and every code of a family that is built has its
// handler while the others are passed over.
#include "game/event/command_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

constexpr CommandKind kOn = CommandKind::kRunsOn;
constexpr CommandKind kRet = CommandKind::kReturns;

struct Row {
  const char* name;
  CommandKind kind;
};

const std::map<int32_t, Row>& CommandList() {
  static const std::map<int32_t, Row> rows = {
      {101, {"CmdShowMessage", kRet}},        {102, {"CmdChoices", kRet}},
      {104, {"CmdCloseChoiceWindow", kRet}},  {105, {"CmdCloseMessageWindow", kRet}},
      {111, {"CmdBranchOnVariables", kOn}},   {112, {"CmdBranchOnStrings", kOn}},
      {121, {"CmdVariableOperation", kOn}},   {122, {"CmdStringOperation", kRet}},
      {123, {"CmdKeyInput", kRet}},           {124, {"CmdVariableOperationPlus", kOn}},
      {130, {"CmdSetPosition", kRet}},        {140, {"CmdSound", kOn}},
      {150, {"CmdPicture", kOn}},             {151, {"CmdColorTone", kRet}},
      {160, {"CmdTransitionSetting", kRet}},  {161, {"CmdScreenOut", kRet}},
      {162, {"CmdScreenIn", kRet}},           {170, {"CmdLoopStart", kOn}},
      {171, {"CmdLoopBreak", kOn}},           {172, {"CmdEndEvent", kRet}},
      {173, {"CmdEraseEvent", kRet}},         {174, {"CmdToTitle", kRet}},
      {175, {"CmdEndGame", kRet}},            {176, {"CmdLoopContinue", kOn}},
      {177, {"CmdFreezeScreen", kRet}},       {178, {"CmdUnfreezeScreen", kRet}},
      {179, {"CmdLoopCount", kOn}},           {180, {"CmdWait", kRet}},
      {201, {"CmdMoveRoute", kRet}},          {202, {"CmdWaitForMoves", kRet}},
      {210, {"CmdCallEvent", kRet}},          {211, {"CmdReserveEvent", kRet}},
      {212, {"CmdLabel", kOn}},               {213, {"CmdJumpToLabel", kOn}},
      {220, {"CmdSaveLoad", kRet}},           {221, {"CmdReadSaveValue", kRet}},
      {222, {"CmdWriteSaveValue", kRet}},     {230, {"CmdAllowAutoMoves", kRet}},
      {231, {"CmdHoldAutoMoves", kRet}},      {240, {"CmdChipFlag", kRet}},
      {241, {"CmdTilesetSwitch", kRet}},      {242, {"CmdRewriteTiles", kRet}},
      {250, {"CmdDatabaseOperation", kOn}},   {260, {"CmdDownload", kRet}},
      {270, {"CmdPartyOperation", kRet}},     {280, {"CmdScreenShake", kRet}},
      {281, {"CmdScrollMap", kRet}},          {290, {"CmdCharacterEffect", kRet}},
      {401, {"CmdCaseMarker401", kOn}},       {402, {"CmdCaseMarker402", kOn}},
      {420, {"CmdCaseMarker420", kOn}},       {421, {"CmdCaseMarker421", kOn}},
      {498, {"CmdLoopEnd", kOn}},             {499, {"CmdBranchEnd", kOn}},
      {10001, {"CmdScenarioHook", kRet}},
  };
  return rows;
}

// The codes of the families built so far; every other code is passed over.
const std::set<int32_t> kBuilt = {
    101, 102, 104, 105, 123,                                               // messages, choices, key input
    111, 112, 170, 171, 176, 179, 212, 213, 401, 402, 420, 421, 498, 499,  // branches, loops, labels
    210, 211,                                                              // calls and reservations
    121, 124, 122, 250,                                                    // variables, texts, databases
};

}  // namespace

TEST(CommandTable, EveryEntryHasTheCodeNameAndKindOfItsRow) {
  const CommandTable& table = TheCommandTable();
  std::set<int32_t> seen;
  for (const CommandRegistration& r : table.Registrations()) {
    SCOPED_TRACE(r.code);
    EXPECT_TRUE(seen.insert(r.code).second) << "registered twice";
    const auto row = CommandList().find(r.code);
    ASSERT_NE(row, CommandList().end()) << "not a command of the game";
    ASSERT_NE(r.entry.name, nullptr);
    EXPECT_STREQ(r.entry.name, row->second.name);
    EXPECT_EQ(r.entry.kind, row->second.kind);
    EXPECT_NE(r.entry.handler, nullptr);
    const CommandEntry& found = table.Find(r.code);
    EXPECT_EQ(found.handler, r.entry.handler) << "the lookup gives the registered handler";
  }
  EXPECT_EQ(seen, kBuilt);
}

TEST(CommandTable, CodesWithoutAHandlerArePassedOver) {
  const CommandTable& table = TheCommandTable();
  std::set<int32_t> codes = {0, -1, 103, 300, 511, 512, 9999, 10002, INT32_MIN, INT32_MAX};
  for (const auto& [code, row] : CommandList()) {
    if (!kBuilt.count(code)) codes.insert(code);
  }
  for (int32_t code : codes) {
    const CommandEntry& entry = table.Find(code);
    EXPECT_EQ(entry.kind, CommandKind::kPassedOver) << code;
    EXPECT_EQ(entry.handler, nullptr) << code;
  }
}
