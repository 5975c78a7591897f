// Character commands: forced move routes, the wait for them, and whether
// map events and the hero's own route move by themselves while the main
// interpreter runs an event.
#include "game/data/records/event_command_codes.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/main_interpreter.h"
#include "game/event/command_arguments.h"
#include "game/event/command_families.h"
#include "game/event/command_table.h"
#include "game/event/event_targets.h"
#include "game/world/characters/character.h"
#include "game/world/characters/move_route.h"

namespace {

// Int 1 the character (ResolveEventTarget); the command's first route. A
// character not on the map, or a command without a route, does nothing.
bool CmdMoveRoute(EventInterpreter& interpreter, const EventCommand& command) {
  const CommandArguments args(command);
  Character* character = ResolveEventTarget(interpreter, args.Int(1));
  const MoveRoute* route = args.Route(0);
  // The character takes its own copy of the route and its first call runs
  // at once.
  if (character && route) StartForcedMoveRoute(*character, *route);
  return true;
}

// The frame runner holds the interpreter until no forced route runs.
bool CmdWaitForMoves(EventInterpreter& interpreter, const EventCommand&) {
  interpreter.waitingForMoves = true;
  return true;
}

bool CmdAllowAutoMoves(EventInterpreter&, const EventCommand&) {
  TheMainInterpreter->autoMovesAllowed = 1;
  return true;
}

bool CmdHoldAutoMoves(EventInterpreter&, const EventCommand&) {
  TheMainInterpreter->autoMovesAllowed = 0;
  return true;
}

}  // namespace

void RegisterCharacterCommands(CommandTable& table) {
  table.Register(kCmdMoveRoute, "CmdMoveRoute", CommandKind::kReturns, CmdMoveRoute);
  table.Register(kCmdWaitForMoves, "CmdWaitForMoves", CommandKind::kReturns, CmdWaitForMoves);
  table.Register(kCmdAllowAutoMoves, "CmdAllowAutoMoves", CommandKind::kReturns, CmdAllowAutoMoves);
  table.Register(kCmdHoldAutoMoves, "CmdHoldAutoMoves", CommandKind::kReturns, CmdHoldAutoMoves);
}
