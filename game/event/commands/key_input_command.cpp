// The key-input command (123): the game buttons and directions, a keyboard
// key or a pad button into a variable, either sampled at once or waited for.
// Values: 0 nothing, numeric-pad directions 1-9, 10 decide, 11 cancel,
// 12 sub, 100 + scan code for a key, 301-315 for a pad button.
#include "game/data/input/input_state.h"
#include "game/data/records/event_command_codes.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/main_interpreter.h"
#include "game/event/command_arguments.h"
#include "game/event/command_families.h"
#include "game/event/command_table.h"
#include "game/event/commands/key_detect.h"
#include "game/event/commands/key_input.h"
#include "game/event/local_variables.h"

namespace {

// Mode bits of int 2.
constexpr int32_t kDirectionSetMask = 0xF, kDecideBit = 0x10, kCancelBit = 0x20, kSubBit = 0x40, kWaitBit = 0x80;
enum Device : int32_t { kGameButtons = 0, kKeyboard = 1, kPad = 2 };
enum DirectionSet : int32_t {
  kFourWays = 1,
  kEightWays = 2,
  kOnlyUp = 3,
  kOnlyDown = 4,
  kOnlyLeft = 5,
  kOnlyRight = 6,
  kUpOrDown = 7,
  kLeftOrRight = 8,
};
constexpr int32_t kDecideValue = 10, kCancelValue = 11, kSubValue = 12;
constexpr int32_t kDirectionValues[4] = {8, 2, 4, 6};  // by InputDirection

Device DeviceOf(int32_t mode) { return static_cast<Device>((mode >> 8) & 0xF); }

// A button: waiting, pressed in this frame (or, with its repeat setting at
// 1, on a repeat tick while held); sampling, held.
bool ButtonCounts(const InputState& input, GameButton button, bool waiting, bool repeats, int32_t repeatPulse) {
  if (!waiting) return input.gameButtons[button] != 0;
  return input.gameButtonsPressed[button] != 0 || (repeats && repeatPulse != 0);
}

// A direction: waiting, pressed in this frame or held on a repeat tick of
// the four directions; sampling, held.
bool DirectionActive(const InputState& input, InputDirection direction, bool waiting) {
  if (!waiting) return input.directionsHeld[direction] != 0;
  return input.directionsPressed[direction] != 0 ||
         (input.directionsHeld[direction] != 0 && input.direction4Repeat != 0);
}

int32_t DirectionValue(const InputState& input, int32_t set, bool waiting) {
  const auto value = [&](InputDirection d) { return DirectionActive(input, d, waiting) ? kDirectionValues[d] : 0; };
  switch (set) {
    case kFourWays: return waiting ? input.direction4Repeat : input.direction4;
    case kEightWays: return waiting ? input.direction8Repeat : input.direction8;
    case kOnlyUp: return value(kUp);
    case kOnlyDown: return value(kDown);
    case kOnlyLeft: return value(kLeft);
    case kOnlyRight: return value(kRight);
    case kUpOrDown: return value(kUp) != 0 ? value(kUp) : value(kDown);
    case kLeftOrRight: return value(kRight) != 0 ? value(kRight) : value(kLeft);
    default: return 0;
  }
}

int32_t GameButtonValue(const InputState& input, const MainInterpreter& main, int32_t mode, bool waiting) {
  if ((mode & kDecideBit) &&
      ButtonCounts(input, kDecide, waiting, main.keyInputSetting1 == 1, input.decideRepeatPulse)) {
    return kDecideValue;
  }
  if ((mode & kCancelBit) &&
      ButtonCounts(input, kCancel, waiting, main.keyInputSetting2 == 1, input.cancelRepeatPulse)) {
    return kCancelValue;
  }
  if ((mode & kSubBit) && ButtonCounts(input, kSub, waiting, false, 0)) return kSubValue;
  return DirectionValue(input, mode & kDirectionSetMask, waiting);
}

// The key-input command the interpreter runs or waits on: the one at the
// line, or the one before it while waiting (the runner has moved past it).
const EventCommand* KeyInputCommand(const EventInterpreter& interpreter) {
  const CommandList* list = RunningCommandList(interpreter);
  const int64_t index = int64_t{interpreter.line} - (interpreter.waitingForKey ? 1 : 0);
  if (!list || index < 0 || index >= static_cast<int64_t>(list->size())) return nullptr;
  return &(*list)[static_cast<size_t>(index)];
}

bool CmdKeyInput(EventInterpreter& interpreter, const EventCommand& command) {
  const CommandArguments args(command);
  const int32_t mode = args.Int(2);
  if (!(mode & kWaitBit)) {
    StepKeyInputWait(interpreter);
    return true;
  }
  interpreter.waitingForKey = true;
  // A key or button held when the wait begins counts only after its release.
  if (DeviceOf(mode) == kKeyboard) DetectPressedKey(*TheInputState, true, false, interpreter.keyboardKeyMemory);
  if (DeviceOf(mode) == kPad) DetectPressedPadButton(true, false, interpreter.padButtonMemory);
  return true;
}

}  // namespace

void StepKeyInputWait(EventInterpreter& interpreter) {
  MainInterpreter& main = *TheMainInterpreter;
  // Nothing is read while a load aborts the frame or a text entry runs.
  if (InterpreterAbort || main.textEntryResult == 1) return;
  const EventCommand* command = KeyInputCommand(interpreter);
  if (!command) {
    interpreter.waitingForKey = false;
    return;
  }
  const bool waiting = interpreter.waitingForKey;
  const int32_t target = IntAt(command->ints, 1), mode = IntAt(command->ints, 2);
  const InputState& input = *TheInputState;
  int32_t value = 0;
  switch (DeviceOf(mode)) {
    case kKeyboard: value = DetectPressedKey(input, false, waiting, interpreter.keyboardKeyMemory); break;
    case kPad: value = DetectPressedPadButton(false, waiting, interpreter.padButtonMemory); break;
    case kGameButtons: value = GameButtonValue(input, main, mode, waiting); break;
    default: break;
  }
  if (!waiting) {
    SetLocalIntVariable(interpreter, target, value);
  } else if (value != 0) {
    SetLocalIntVariable(interpreter, target, value);
    interpreter.waitingForKey = false;
  }
}

void RegisterKeyInputCommand(CommandTable& table) {
  table.Register(kCmdKeyInput, "CmdKeyInput", CommandKind::kReturns, CmdKeyInput);
}
