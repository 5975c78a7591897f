// The codes of event commands: int 0 of an EventCommand, each named after
// the handler that runs it (kCmdShowMessage for CmdShowMessage). The
// command table knows which of them have a handler; a code without one is
// passed over.
#pragma once

#include <cstdint>

enum CommandCode : int32_t {
  kCmdBlank = 0,  // a new command: nothing to run

  // Messages, choices and key input.
  kCmdShowMessage = 101,
  kCmdChoices = 102,
  kCmdCloseChoiceWindow = 104,
  kCmdCloseMessageWindow = 105,
  kCmdKeyInput = 123,

  // Branches: each case marker opens one case of the branch or the choices
  // before it at its indent; the branch end closes them.
  kCmdBranchOnVariables = 111,
  kCmdBranchOnStrings = 112,
  kCmdCaseMarker401 = 401,
  kCmdCaseMarker402 = 402,
  kCmdCaseMarker420 = 420,
  kCmdCaseMarker421 = 421,
  kCmdBranchEnd = 499,

  // Loops (the body between a start and the end at the same indent) and labels.
  kCmdLoopStart = 170,
  kCmdLoopBreak = 171,
  kCmdLoopContinue = 176,
  kCmdLoopCount = 179,
  kCmdLoopEnd = 498,
  kCmdLabel = 212,
  kCmdJumpToLabel = 213,

  // Variables, texts and databases.
  kCmdVariableOperation = 121,
  kCmdStringOperation = 122,
  kCmdVariableOperationPlus = 124,
  kCmdDatabaseOperation = 250,

  // Calling and reserving events.
  kCmdCallEvent = 210,
  kCmdReserveEvent = 211,

  // Map, characters and the end of events or of the game.
  kCmdSetPosition = 130,
  kCmdEndEvent = 172,
  kCmdEraseEvent = 173,
  kCmdToTitle = 174,
  kCmdEndGame = 175,
  kCmdMoveRoute = 201,
  kCmdWaitForMoves = 202,
  kCmdAllowAutoMoves = 230,
  kCmdHoldAutoMoves = 231,
  kCmdChipFlag = 240,
  kCmdTilesetSwitch = 241,
  kCmdRewriteTiles = 242,

  // Screen, sound, pictures and effects.
  kCmdSound = 140,
  kCmdPicture = 150,
  kCmdColorTone = 151,
  kCmdTransitionSetting = 160,
  kCmdScreenOut = 161,
  kCmdScreenIn = 162,
  kCmdFreezeScreen = 177,
  kCmdUnfreezeScreen = 178,
  kCmdWait = 180,
  kCmdScreenShake = 280,
  kCmdScrollMap = 281,
  kCmdCharacterEffect = 290,

  // Saves, downloads, the party and the scenario layer.
  kCmdSaveLoad = 220,
  kCmdReadSaveValue = 221,
  kCmdWriteSaveValue = 222,
  kCmdDownload = 260,
  kCmdPartyOperation = 270,
  kCmdScenarioHook = 10001,
};

// The case markers and ends of branches and loops lie in 400-499.
constexpr int32_t kFirstMarkerCode = 400, kLastMarkerCode = 499;

// False for the blank command, the choice window's close, the screen's fade
// out and in, a loop's start and break, the end of the event, the return to
// the title, the wait for moves and the markers 400-499; true for every other
// code.
constexpr bool CommandCodeFilter(int32_t code) {
  switch (code) {
    case kCmdBlank:
    case kCmdCloseChoiceWindow:
    case kCmdScreenOut:
    case kCmdScreenIn:
    case kCmdLoopStart:
    case kCmdLoopBreak:
    case kCmdEndEvent:
    case kCmdToTitle:
    case kCmdWaitForMoves: return false;
    default: return code < kFirstMarkerCode || code > kLastMarkerCode;
  }
}
