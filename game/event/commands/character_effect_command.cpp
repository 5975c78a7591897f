// The character-effect command: int 1 bits 0-3 the target (0 pictures, 1 a
// character, 2 the map), bits 4-7 the effect kind; int 2 the frames, int 3
// the character (or the first picture), ints 5-7 the effect's parameters,
// all read through the local variables.
#include "game/data/records/event_command_codes.h"
#include "game/event/command_arguments.h"
#include "game/event/command_families.h"
#include "game/event/command_table.h"
#include "game/event/commands/picture_commands.h"
#include "game/event/event_targets.h"
#include "game/event/local_variables.h"
#include "game/world/characters/character_tick.h"
#include "game/world/map_update.h"

#include <algorithm>

namespace {

enum EffectTarget : int32_t { kPictureTarget = 0, kCharacterTarget = 1, kMapTarget = 2 };
enum CharacterEffect : int32_t { kFlash = 0, kShake = 1 };
constexpr int32_t kMapZoom = 0;
constexpr int32_t kFlashChannelLimit = 100;

// A flash channel -100..100 as the packed colour holds it, 0..200.
int32_t FlashChannel(int32_t value) {
  return std::clamp(value, -kFlashChannelLimit, kFlashChannelLimit) + kFlashChannelLimit;
}

bool CmdCharacterEffect(EventInterpreter& interpreter, const EventCommand& command) {
  const CommandArguments args(command);
  const int32_t effect = (args.Int(1) >> 4) & 0xF;
  const auto value = [&](size_t n) { return GetLocalIntVariable(interpreter, args.Int(n)); };
  switch (args.Int(1) & 0xF) {
    case kPictureTarget: SetPictureEffectsOfCommand(interpreter); break;
    case kCharacterTarget: {
      Character* character = ResolveEventTarget(interpreter, args.Int(3));
      if (!character) break;
      if (effect == kFlash) {
        const int32_t packed = FlashChannel(value(5)) * 65536 + FlashChannel(value(6)) * 256 + FlashChannel(value(7));
        StartCharacterFlash(*character, packed, value(2));
      } else if (effect == kShake) {
        StartCharacterShake(*character, value(5), value(6), value(7), value(2));
      }
      break;
    }
    case kMapTarget:
      if (effect == kMapZoom) StartMapZoom(value(5), value(6), value(7), value(2));
      break;
    default: break;
  }
  return true;
}

}  // namespace

void RegisterCharacterEffectCommand(CommandTable& table) {
  table.Register(kCmdCharacterEffect, "CmdCharacterEffect", CommandKind::kReturns, CmdCharacterEffect);
}
