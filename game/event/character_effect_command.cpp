// The character-effect command: int 1 bits 0-3 the target (0 pictures, 1 a
// character, 2 the map), bits 4-7 the effect kind.
#include "game/data/records/event_command_codes.h"
#include "game/event/command_arguments.h"
#include "game/event/command_families.h"
#include "game/event/command_table.h"
#include "game/event/picture_commands.h"

namespace {

constexpr int32_t kPictureTarget = 0;

bool CmdCharacterEffect(EventInterpreter& interpreter) {
  const CommandArguments args(interpreter);
  if ((args.Int(1) & 0xF) == kPictureTarget) SetPictureEffectsOfCommand(interpreter);
  return true;
}

}  // namespace

void RegisterCharacterEffectCommand(CommandTable& table) {
  table.Register(kCmdCharacterEffect, "CmdCharacterEffect", CommandKind::kReturns, CmdCharacterEffect);
}
