// The variable operation plus: one value of the running game that no
// variable holds (a character's position or direction, what lies at a map
// position, a picture's geometry, sounds, the mouse, the event under the
// mouse) folded into a target by the integer assignment operators of the
// variable operation. Runs on.
//
// Flag word (int 2): bit 0 six digits, 4 indirect target, 5 positions in
// half tiles, bits 8-11 the assignment operator, 12-15 the source kind
// (0x1000 character, 0x2000 map position, 0x3000 other value, 0x4000
// picture), 16-19 what to read at a map position.
#include "game/data/records/event_command_codes.h"
#include "game/data/sound/sound_manager.h"
#include "game/data/state/game_values.h"
#include "game/event/command_arguments.h"
#include "game/event/command_families.h"
#include "game/event/command_table.h"
#include "game/event/commands/variable_arithmetic.h"
#include "game/event/computed_ids.h"
#include "game/event/event_targets.h"
#include "game/event/game_queries.h"
#include "game/event/local_variables.h"
#include "game/world/characters/character_movement.h"
#include "game/world/characters/character_tick.h"
#include "game/world/characters/hero.h"
#include "game/world/map_ground.h"
#include "game/world/map_state.h"
#include "game/world/world_arithmetic.h"
#include "game/world/world_objects.h"

#include <algorithm>

namespace {

constexpr int32_t kSourceCharacter = 1, kSourceMapPosition = 2, kSourceOther = 3, kSourcePicture = 4;

bool OnScreen(const Character& character) {
  const int64_t chip = ChipSize;
  const int64_t x = GetScreenX(character, true), y = GetScreenY(character, true);
  return -chip < x && x < 21 * chip && -chip < y && y < 17 * chip;
}

int32_t CharacterValue(const EventInterpreter& interpreter, int32_t target, int32_t code) {
  const Character* character = ResolveEventTarget(interpreter, target);
  if (!character) return -1;
  switch (code) {
    case 0: return character->x / 2;
    case 1: return character->y / 2;
    case 2: return character->x;
    case 3: return character->y;
    case 4: return character->height;
    case 5: return character->direction;
    case 6: return GetScreenX(*character, false);
    case 7: return GetGroundScreenY(*character, false);
    case 8: return character->byteList.empty() ? 0 : character->byteList[0];
    case 9: return GetTagUnderCharacter(*character);
    case 10: return character->eventId;
    case 11: return OnScreen(*character) ? 1 : 0;
    default: return 0;
  }
}

// The first map event standing at (x, y): half tiles, or whole tiles.
int32_t EventAt(int32_t x, int32_t y, bool halfTiles) {
  if (halfTiles) return GetEventIdAt(*TheMapState, x, y);
  for (const EventCharacter& event : TheMapState->eventCharacters) {
    if (event.x / 2 == x && event.y / 2 == y) return event.eventId;
  }
  return -1;
}

int32_t MapPositionValue(const EventInterpreter& interpreter, const CommandArguments& args, int32_t flags) {
  const int32_t x = GetLocalIntVariable(interpreter, args.Int(3));
  const int32_t y = GetLocalIntVariable(interpreter, args.Int(4));
  const bool halfTiles = (flags >> 5) & 1;
  const int32_t px = halfTiles ? x : WrapMultiply(x, 2), py = halfTiles ? y : WrapMultiply(y, 2);
  const MapState& map = *TheMapState;
  switch ((flags >> 16) & 0xF) {
    case 0: return GetTileTagAt(map, px, py);
    case 1: return EventAt(x, y, halfTiles);
    case 2: return IsCellPassable(map, px, py, 0) ? 0 : 1;
    case 3: return CanStepWrapped(*TheHero, px, py, 0) ? 0 : 1;
    case 4:
      for (int32_t layer = 2; layer >= 0; --layer) {
        if (const int32_t chip = GetChipIndexAt(map, px, py, layer)) return chip;
      }
      return 0;
    default: return 0;
  }
}

// The smallest id of the map events under the mouse; -1 for none, and with
// no map (the map's size is the modulus).
int32_t EventUnderMouse() {
  const MapState& map = *TheMapState;
  const int64_t s = ChipSize;
  const int64_t width = int64_t{map.map.header.width} * s, height = int64_t{map.map.header.height} * s;
  if (map.mapId < 0 || width <= 0 || height <= 0) return -1;
  int32_t mx = 0, my = 0;
  GetMousePosition(&mx, &my);
  const int64_t px = (map.scrollX / 4 + int64_t{mx} + width) % width;
  const int64_t py = (map.scrollY / 4 + int64_t{my} + height) % height;
  int32_t found = -1;
  for (const EventCharacter& event : map.eventCharacters) {
    const int64_t a = event.tallFootprint ? s / 2 : 0;
    const int64_t dx = px - event.drawX / 4, dy = py - event.drawY / 4;
    const bool hit = 0 < dx && dx < s && s / 2 - a <= dy && dy <= s;
    if (hit && (found < 0 || event.eventId < found)) found = event.eventId;
  }
  return found;
}

int32_t OtherValue(const EventInterpreter& interpreter, int32_t code) {
  switch (code) {
    case 0: {
      int32_t destination = 0;
      return PendingTransferMap(&destination) ? destination : TheMapState->mapId;
    }
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6: return GetSoundValue(code);
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12: return GetMouseValue(code);
    case 13: return EventUnderMouse();
    case 14: return interpreter.mapEventId;
    default: return 0;
  }
}

bool CmdVariableOperationPlus(EventInterpreter& interpreter, const EventCommand& command) {
  const CommandArguments args(command);
  const int32_t flags = args.Int(2);
  int32_t current = GetLocalIntVariable(interpreter, args.Int(1));
  int32_t write = args.Int(1);
  if ((flags >> 4) & 1) {
    write = IndirectVariableId(current);
    current = GetLocalIntVariable(interpreter, write);
  }
  int32_t value = 0;
  switch ((flags >> 12) & 0xF) {
    case kSourceCharacter: value = CharacterValue(interpreter, args.Int(3), args.Int(4)); break;
    case kSourceMapPosition: value = MapPositionValue(interpreter, args, flags); break;
    case kSourceOther: value = OtherValue(interpreter, args.Int(3)); break;
    case kSourcePicture: value = GetPictureValue(GetLocalIntVariable(interpreter, args.Int(3)), args.Int(4)); break;
    default: break;
  }
  TheMapState->pageRefresh = 1;
  int32_t result = 0;
  if (AssignInteger((flags >> 8) & 0xF, current, value, &result)) {
    SetLocalIntVariable(interpreter, write, ClampSixDigits(flags & 1, result));
  }
  return true;
}

}  // namespace

void RegisterVariableOperationPlus(CommandTable& table) {
  table.Register(kCmdVariableOperationPlus, "CmdVariableOperationPlus", CommandKind::kRunsOn, CmdVariableOperationPlus);
}
