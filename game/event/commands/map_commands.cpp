// Map commands: the hero's transfer and the placing of map events, the
// chips' flags, the tileset in use and the rewriting of tiles.
#include "game/data/records/database.h"
#include "game/data/records/event_command_codes.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/system_state.h"
#include "game/event/command_arguments.h"
#include "game/event/command_families.h"
#include "game/event/command_table.h"
#include "game/event/local_variables.h"
#include "game/world/characters/character.h"
#include "game/world/characters/event_character.h"
#include "game/world/characters/hero.h"
#include "game/world/map_state.h"
#include "game/world/tile_rewrite.h"
#include "game/world/world_objects.h"

namespace {

// Int 1 of the set-position command.
constexpr int32_t kTransferHero = -1, kTransferToStoredPosition = -10001, kPlaceThisEvent = -2;
constexpr int32_t kCurrentMap = -1;
// System database type of the stored positions: map, x, y.
constexpr int32_t kStoredPositionType = 7;
// Int 1 of the chip-flag command that puts back every flag of the tileset.
constexpr int32_t kRestoreAllChipFlags = -1000000;

// Another transfer, an open message or choice window or a running
// transition holds a transfer back.
bool TransferMayBegin() {
  const SystemState& system = *TheSystemState;
  return !system.transferPending && !system.windowBusy && !system.transitionActive;
}

void MarkTransfer(int32_t map, int32_t x, int32_t y) {
  SystemState& system = *TheSystemState;
  system.transferPending = 1;
  system.transferMap = map;
  system.transferX = x;
  system.transferY = y;
  system.transferDirection = TheHero->direction;
}

// A cell of a stored position; it may name a variable.
int32_t StoredPosition(const EventInterpreter& interpreter, int32_t row, int32_t content) {
  return GetLocalIntVariable(interpreter, GetDbInt(*TheSystemDatabase, kStoredPositionType, row, content));
}

// A transfer is only marked here: the frame carries it out after the hero's
// update (PerformTransfer), and the wait of one tick lets the list go on in
// the next frame, on the new map.
bool CmdSetPosition(EventInterpreter& interpreter, const EventCommand& command) {
  const CommandArguments args(command);
  const int32_t who = args.Int(1);
  if (who == kTransferHero || who == kTransferToStoredPosition) {
    if (!TransferMayBegin()) return false;
    if (who == kTransferHero) {
      int32_t map = GetLocalIntVariable(interpreter, args.Int(4));
      if (map == kCurrentMap) map = TheMapState->mapId;
      const int32_t x = GetLocalIntVariable(interpreter, args.Int(2));
      MarkTransfer(map, x, GetLocalIntVariable(interpreter, args.Int(3)));
    } else {
      const int32_t row = args.Int(2);
      const int32_t map = StoredPosition(interpreter, row, 0);
      const int32_t x = StoredPosition(interpreter, row, 1);
      MarkTransfer(map, x, StoredPosition(interpreter, row, 2));
    }
  } else {
    const int32_t id = who == kPlaceThisEvent ? interpreter.mapEventId : who;
    if (EventCharacter* event = FindEventCharacter(id)) {
      const int32_t x = GetLocalIntVariable(interpreter, args.Int(2));
      PlaceCharacter(*event, *TheMapState, x, GetLocalIntVariable(interpreter, args.Int(3)));
    }
  }
  interpreter.waitTicks = 1;
  return true;
}

// Int 1 the chip index, int 2 its new flags; or every flag back as the
// tileset gives it. The frame then sorts the chips into their draw passes
// again.
bool CmdChipFlag(EventInterpreter& interpreter, const EventCommand& command) {
  const CommandArguments args(command);
  MapState& map = *TheMapState;
  if (args.Int(1) == kRestoreAllChipFlags) {
    map.tileFlags = map.loadedTileFlags;
  } else {
    const int32_t chip = GetLocalIntVariable(interpreter, args.Int(1));
    if (chip >= 0 && static_cast<size_t>(chip) < map.tileFlags.size()) {
      map.tileFlags[static_cast<size_t>(chip)] = static_cast<uint32_t>(args.Int(2));
    }
  }
  TheSystemState->chipPassRefresh = 1;
  return true;
}

// Int 1 the tileset. The sprites drawn this frame take the new images; the
// chips' draw passes follow the new flags from the next frame (until then
// a chip beyond the old passes is drawn below the characters).
bool CmdTilesetSwitch(EventInterpreter& interpreter, const EventCommand& command) {
  const CommandArguments args(command);
  if (SwitchTileset(*TheMapState, GetLocalIntVariable(interpreter, args.Int(1)))) {
    SystemState& system = *TheSystemState;
    system.spriteChange = 1;
    system.chipPassRefresh = 1;
  }
  return true;
}

// Int 1 the layer 1-3; ints 2-5 the rectangle in chips; int 6 the chip.
bool CmdRewriteTiles(EventInterpreter& interpreter, const EventCommand& command) {
  const CommandArguments args(command);
  const int64_t layer = int64_t{GetLocalIntVariable(interpreter, args.Int(1))} - 1;
  if (layer < 0 || layer > 2) return true;
  int32_t values[5];  // x, y, width, height, chip
  for (size_t i = 0; i < 5; ++i) values[i] = GetLocalIntVariable(interpreter, args.Int(2 + i));
  RewriteTiles(*TheMapState, static_cast<int32_t>(layer), values[0], values[1], values[2], values[3], values[4]);
  return true;
}

}  // namespace

void RegisterMapCommands(CommandTable& table) {
  table.Register(kCmdSetPosition, "CmdSetPosition", CommandKind::kReturns, CmdSetPosition);
  table.Register(kCmdChipFlag, "CmdChipFlag", CommandKind::kReturns, CmdChipFlag);
  table.Register(kCmdTilesetSwitch, "CmdTilesetSwitch", CommandKind::kReturns, CmdTilesetSwitch);
  table.Register(kCmdRewriteTiles, "CmdRewriteTiles", CommandKind::kReturns, CmdRewriteTiles);
}
