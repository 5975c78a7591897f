// The save-data family: saving, loading and replaying a save (220), and
// reading (221) and writing (222) one variable of a save file without
// loading it. The file work is the core's save slots', reached through
// SaveSlotLinks; these commands choose the slot or file and react to the
// answer.
#include "game/data/records/event_command_codes.h"
#include "game/data/records/game_text.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/main_interpreter.h"
#include "game/event/command_arguments.h"
#include "game/event/command_families.h"
#include "game/event/command_table.h"
#include "game/event/commands/save_slot_links.h"
#include "game/event/commands/screen_commands.h"
#include "game/event/local_variables.h"

#include <string>

namespace {

// Command 220, int 1.
enum SaveLoadMode : int32_t { kSave = 0, kLoad = 1, kReplay = 2 };
// Commands 221 and 222: int 4 bit 0 makes int 3 a variable holding the ID,
// read only from a command of five ints or more.
constexpr size_t kIntsWithIndirectFlag = 5;
constexpr int32_t kIndirectIdBit = 1;

struct SaveChoice {
  int32_t slot;
  std::string fileName;
};

// Int 2 naming a text: that text is the file and the slot is 0. Otherwise
// int 2 is the slot (a variable or a plain number, negative ones passed on
// to the slots, which refuse them) with the command's default name.
SaveChoice ChooseSave(const EventInterpreter& interpreter, int32_t chooser, const char* defaultName) {
  std::string named = GetLocalTextVariable(interpreter, chooser);
  if (named != kErrorText) return {0, std::move(named)};
  return {GetLocalIntVariable(interpreter, chooser), defaultName};
}

bool CmdSaveLoad(EventInterpreter& interpreter, const EventCommand& command) {
  const CommandArguments args(command);
  const SaveChoice save = ChooseSave(interpreter, args.Int(2), kSaveDataName);
  const SaveSlotCalls& slots = SaveSlotLinks.Get();
  switch (args.Int(1)) {
    case kSave: slots.saveGameSlot(save.slot, true, save.fileName); break;
    case kLoad:
      // The loaded game starts behind the screen-in transition; no command
      // runs any more in this frame, and the event the main interpreter
      // ran is over.
      if (slots.loadGameSlot(save.slot, true, false, save.fileName)) {
        CmdScreenIn(interpreter);
        InterpreterAbort = true;
        DetachEventList(*TheMainInterpreter);
      }
      break;
    case kReplay:
      if (slots.loadGameSlot(save.slot, false, true, save.fileName)) InterpreterAbort = true;
      break;
    default: break;
  }
  return true;
}

// Int 3, or the variable it names when int 4 bit 0 says so.
int32_t ValueId(const EventInterpreter& interpreter, const CommandArguments& args) {
  if (args.IntCount() >= kIntsWithIndirectFlag && (args.Int(4) & kIndirectIdBit)) {
    return GetLocalIntVariable(interpreter, args.Int(3));
  }
  return args.Int(3);
}

// What 221 and 222 read first, in this order: the save (no default name),
// the ID of the value in it, and int 1, the variable of the running game.
struct SaveValue {
  SaveChoice save;
  int32_t id;
  int32_t variable;
};
SaveValue ChooseSaveValue(const EventInterpreter& interpreter, const CommandArguments& args) {
  return {ChooseSave(interpreter, args.Int(2), ""), ValueId(interpreter, args), args.Int(1)};
}

bool CmdReadSaveValue(EventInterpreter& interpreter, const EventCommand& command) {
  const CommandArguments args(command);
  const auto [save, id, destination] = ChooseSaveValue(interpreter, args);
  const SaveSlotCalls& slots = SaveSlotLinks.Get();
  if (GetLocalTextVariable(interpreter, destination) != kErrorText) {
    SetLocalTextVariable(interpreter, destination, slots.readSlotTextVariable(save.slot, id, save.fileName));
  } else {
    SetLocalIntVariable(interpreter, destination, slots.readSlotIntVariable(save.slot, id, save.fileName));
  }
  return true;
}

bool CmdWriteSaveValue(EventInterpreter& interpreter, const EventCommand& command) {
  const CommandArguments args(command);
  const auto [save, id, source] = ChooseSaveValue(interpreter, args);
  const SaveSlotCalls& slots = SaveSlotLinks.Get();
  const std::string text = GetLocalTextVariable(interpreter, source);
  if (text != kErrorText) {
    slots.writeSlotTextVariable(save.slot, id, text, save.fileName);
  } else {
    slots.writeSlotIntVariable(save.slot, id, GetLocalIntVariable(interpreter, source), save.fileName);
  }
  return true;
}

}  // namespace

void RegisterSaveDataCommands(CommandTable& table) {
  table.Register(kCmdSaveLoad, "CmdSaveLoad", CommandKind::kReturns, CmdSaveLoad);
  table.Register(kCmdReadSaveValue, "CmdReadSaveValue", CommandKind::kReturns, CmdReadSaveValue);
  table.Register(kCmdWriteSaveValue, "CmdWriteSaveValue", CommandKind::kReturns, CmdWriteSaveValue);
}
