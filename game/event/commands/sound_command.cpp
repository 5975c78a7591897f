// The sound command (140): plays, loads into the cache or releases a sound
// of a kind (music, sound effect, ...) by number, handing the request to the
// sound manager through SoundRequestSeam.
#include "game/data/records/event_command_codes.h"
#include "game/data/sound/sound_manager.h"
#include "game/event/command_arguments.h"
#include "game/event/command_families.h"
#include "game/event/command_table.h"
#include "game/event/local_variables.h"

namespace {

// Int 1.
enum SoundOperation : int32_t { kPlay = 0, kLoad = 1, kRelease = 2 };
constexpr int32_t kNumberFromVariable = 1;
constexpr int32_t kNoSound = -2;           // no operation
constexpr int32_t kNoSoundToRelease = -1;  // from a variable: nothing to release
constexpr size_t kIntsWithStartPosition = 5;

int32_t Bits(int32_t value, int shift, int32_t mask) { return (value >> shift) & mask; }

bool CmdSound(EventInterpreter& interpreter, const EventCommand& command) {
  const CommandArguments args(command);
  const int32_t setting = args.Int(1);
  const int32_t operation = Bits(setting, 0, 0xF), kind = Bits(setting, 4, 0xF);
  int32_t number = Bits(setting, 8, 0xFFFF);
  if (Bits(setting, 24, 0xF) == kNumberFromVariable) {
    number = GetLocalIntVariable(interpreter, args.Int(3));
    if (operation == kRelease && number == kNoSoundToRelease) return true;
  }
  switch (operation) {
    case kPlay:
      if (number != kNoSound) {
        const int32_t fade = GetLocalIntVariable(interpreter, args.Int(2));
        const int32_t position =
            args.IntCount() < kIntsWithStartPosition ? 0 : GetLocalIntVariable(interpreter, args.Int(4));
        SoundRequestSeam->playGameSound(kind, number, fade, position);
      }
      break;
    case kLoad:
      if (number != kNoSound) SoundRequestSeam->soundControl(kind, number);
      break;
    case kRelease: SoundRequestSeam->releaseCachedSound(kind, number); break;
    default: break;
  }
  return true;
}

}  // namespace

void RegisterSoundCommand(CommandTable& table) {
  table.Register(kCmdSound, "CmdSound", CommandKind::kRunsOn, CmdSound);
}
