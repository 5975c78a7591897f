// Ending commands: the end of the running event, the erase of a map event,
// and the way back to the title or out of the game.
#include "game/data/records/event_command_codes.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/system_state.h"
#include "game/event/command_arguments.h"
#include "game/event/command_families.h"
#include "game/event/command_table.h"
#include "game/event/event_flow.h"
#include "game/world/characters/event_character.h"
#include "game/world/map_events.h"
#include "game/world/map_state.h"
#include "game/world/world_objects.h"

namespace {

// The main interpreter can begin its next event in the same frame.
bool CmdEndEvent(EventInterpreter& interpreter, const EventCommand&) {
  EndEvent(interpreter);
  return true;
}

// Int 1: the map event (-1 or below the running one), int 2 the fade's
// frames. The running event fades out and ends; another event fades out
// while the running list goes on with its next command in the next frame.
bool CmdEraseEvent(EventInterpreter& interpreter, const EventCommand& command) {
  const CommandArguments args(command);
  const int32_t target = args.Int(1), frames = args.Int(2);
  if (target < 0) {
    // An event that began on another map only ends: the map holds another
    // event under its id.
    if (interpreter.mapId == TheMapState->mapId) {
      if (EventCharacter* event = FindEventCharacter(interpreter.mapEventId)) StartEventErase(*event, frames);
    }
    EndEvent(interpreter);
    return false;
  }
  if (EventCharacter* event = FindEventCharacter(target)) StartEventErase(*event, frames);
  ++interpreter.line;
  return false;
}

// The frame runner stops at once; the game core leaves the game scene.
bool EndWithScene(EventInterpreter& interpreter, int32_t scene) {
  TheSystemState->sceneNumber = scene;
  EndEvent(interpreter);
  return true;
}
bool CmdToTitle(EventInterpreter& interpreter, const EventCommand&) {
  return EndWithScene(interpreter, kSceneStartBlock);
}
bool CmdEndGame(EventInterpreter& interpreter, const EventCommand&) { return EndWithScene(interpreter, kSceneQuit); }

}  // namespace

void RegisterEndingCommands(CommandTable& table) {
  table.Register(kCmdEndEvent, "CmdEndEvent", CommandKind::kReturns, CmdEndEvent);
  table.Register(kCmdEraseEvent, "CmdEraseEvent", CommandKind::kReturns, CmdEraseEvent);
  table.Register(kCmdToTitle, "CmdToTitle", CommandKind::kReturns, CmdToTitle);
  table.Register(kCmdEndGame, "CmdEndGame", CommandKind::kReturns, CmdEndGame);
}
