// The system variables 0-98 and the system strings. Most are fields of the
// main interpreter the store is linked to; the map, the hero's movement and
// the characters' graphic names come from the world, the mouse from the
// input state and the library, 43-48 from the downloader, 95-98 from the
// sound manager.
#include "engine/core/api.h"
#include "game/data/download/downloader.h"
#include "game/data/files/game_ini.h"
#include "game/data/input/input_state.h"
#include "game/data/input/key_assignment.h"
#include "game/data/screen/frame_skip.h"
#include "game/data/sound/sound_manager.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/state/system_state.h"
#include "game/data/variables/variable_store.h"
#include "game/data/variables/world_link.h"
#include "platform/kernel/kernel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Each system variable's field in the main interpreter, or null.
int32_t* IntField(MainInterpreter& m, int32_t number) {
  switch (number) {
    case 0: return &m.messageNumber;
    case 1: return &m.messageX;
    case 2: return &m.messageY;
    case 3: return &m.choiceX;
    case 4: return &m.choiceY;
    case 7: return &m.choiceStartRow;
    case 8: return &m.textSize;
    case 9: return &m.messageSpeed;
    case 10: return &m.messageOpenDelay;
    case 11: return &m.textPictureSpeed;
    case 17:
    case 18:
    case 19: return &m.choiceSettings[number - 17];
    case 21: return &m.codedTextSetting;
    case 25: return &m.lastLoadedSlot;
    case 28: return &m.frameCounter;
    case 29: return &m.playSeconds;
    case 30: return &m.secondFraction;
    case 59: return &m.keyInputSetting1;
    case 60: return &m.keyInputSetting2;
    case 61: return &m.fogNumber;
    case 62: return &m.fogValue2;
    case 63: return &m.fogValue3;
    case 64: return &m.fogValue4;
    case 65: return &m.fogOpacity;
    case 66: return &m.panoramaNumber;
    case 67: return &m.panoramaValue2;
    case 68: return &m.panoramaValue3;
    case 73: return &m.windowSetting;
    default: return nullptr;
  }
}

// Serves the fields that are 16 bits wide, kept apart from IntField because a pointer has to match
// the width of its field. Reads widen the value; SetSystemVariable narrows it before storing.
int16_t* ShortField(MainInterpreter& m, int32_t number) {
  switch (number) {
    case 5: return &m.messageCentreX;
    case 6: return &m.messageOffsetY;
    case 36: return &m.partyShadowNumber;
    case 37: return &m.followerSpacing;
    case 40: return &m.entryFieldX;
    case 41: return &m.entryFieldY;
    default: return nullptr;
  }
}

// The number must be 77-82, as it becomes an array index without a check. The clock is read anew
// on each call, so an hour and a minute read one after the other can come from different moments.
int32_t LocalTimePart(int32_t number) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  const int32_t parts[] = {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
  return parts[number - 77];
}

// System strings 10-15: the graphic names of the hero and its followers.
std::string* GraphicNameOfString(int32_t number) {
  if (number < 10 || number > 15) return nullptr;
  // Follower targets count downwards: string 11 is kFirstFollowerTarget itself, 12 one below it,
  // 15 four below it.
  const int32_t target = number == 10 ? kHeroTarget : kFirstFollowerTarget - (number - 11);
  CharacterFields fields;
  // SetSystemString assigns through this pointer, so it has to be the one FindCharacter filled in,
  // not a copy. It is null when no such character is found, and both callers then go on to their
  // switch.
  return FindCharacter(target, &fields) ? fields.graphicName : nullptr;
}

// System variables 52-54 are the keyboard keys of the three configurable
// buttons, 55-57 their pad buttons (as codes 301-315).
bool IsKeyAssignment(int32_t number) { return number >= 52 && number <= 57; }
// Both groups of three count the same buttons: 52 and 55 give 0, 54 and 57 give 2.
int AssignedButton(int32_t number) { return (number - 52) % 3; }
bool IsKeyboardAssignment(int32_t number) { return number <= 54; }

// The mouse position of system variables 71 and 72, in screen pixels; -1
// without an input state.
int32_t MouseCoordinate(int32_t number) {
  if (!TheInputState.IsBuilt()) return -1;
  return number == 71 ? TheInputState->mouseX : TheInputState->mouseY;
}

// A screen coordinate in window pixels (the window scale rate and the
// display scale), kept inside the int range.
int WindowPixels(int32_t coordinate, double scaleRate) {
  // The product is formed in double, where a large coordinate cannot overflow, and cut towards
  // zero: 101 at rate 1.5 and display scale 1 gives 151.
  const double pixels = std::trunc(coordinate * scaleRate * DisplayScale);
  // Written as a negated comparison so that NaN, for which the > test is false, also ends here and
  // does not reach the cast, whose result would be undefined.
  if (!(pixels > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (pixels >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(pixels);
}

// A write of 71 or 72 is the input state's new mouse coordinate, and moves
// the pointer there.
void MoveMouseTo(int32_t number, int32_t value) {
  if (!TheInputState.IsBuilt()) return;
  InputState& input = *TheInputState;
  (number == 71 ? input.mouseX : input.mouseY) = value;
  // The pointer call takes both coordinates, so the one not written is sent again from the input
  // state. The new value is stored before this, unscaled; only the pointer gets window pixels.
  const double rate = ApiGetWindowScaleRate();
  ApiMoveMouseCursor(WindowPixels(input.mouseX, rate), WindowPixels(input.mouseY, rate));
}

// System variables 12, 20 and 23 of the system state; -1 without one (23:
// the current map).
int32_t SystemStateVariable(int32_t number) {
  const bool built = TheSystemState.IsBuilt();
  switch (number) {
    case 12: return built ? TheSystemState->messageStateValue : -1;
    case 20: return built ? TheSystemState->choiceResult : -1;
    // While a transfer is pending, 23 already answers with the destination map rather than the
    // current one. The default branch stands for 23, since the caller passes 12, 20 or 23.
    default: return built && TheSystemState->transferPending ? TheSystemState->transferMap : CurrentMapId();
  }
}

}  // namespace

// Tries the plain fields first, then the key assignments, then the values that need a call or a
// conversion. A store without an interpreter and a number with no case both read as -1, so -1
// alone does not tell whether a variable exists.
int32_t GetSystemVariable(VariableStore& store, int32_t number) {
  if (!store.interpreter) return -1;
  MainInterpreter& m = *store.interpreter;
  if (int32_t* field = IntField(m, number)) return *field;
  if (int16_t* field = ShortField(m, number)) return *field;
  if (IsKeyAssignment(number)) return GetKeyAssignment(m, AssignedButton(number), IsKeyboardAssignment(number));
  switch (number) {
    case 12:
    case 20:
    case 23: return SystemStateVariable(number);
    case 13: return IsInterpreterRunning(m) ? 1 : 0;
    case 15: return m.keyRepeatDelay;
    case 16: return m.keyRepeatInterval;
    case 22: return m.choiceStyle;
    case 24: return m.holdsSaveData;
    case 31: return m.logicFramesPerSecond;
    case 32: return m.drawnFramesPerSecond;
    case 33: return m.frameSkip;
    case 35: return IsHeroMoving() ? 1 : 0;
    case 39: return m.textEntryResult;
    case 43:
    case 44:
    case 45:
    case 46:
    case 47:
    case 48: return TheDownloader.IsBuilt() ? GetDownloadVariable(*TheDownloader, number) : -1;
    case 71:
    case 72: return MouseCoordinate(number);
    case 74: return ApiGetCursorShownState();
    case 77:
    case 78:
    case 79:
    case 80:
    case 81:
    case 82: return LocalTimePart(number);
    case 84: return ChipSize != 16 ? 1 : 0;
    case 85: return SoftModeFlag == 1 ? 1 : 0;
    case 87:
    case 88:
    case 89:
    case 90:
    case 91: {
      const size_t slot = static_cast<size_t>(number - 87);
      return slot < m.followerShadowNumbers.size() ? m.followerShadowNumbers[slot] : -1;
    }
    case 95:
    case 96:
    case 97:
    case 98: return GetSoundSystemVariable(number);
    default: return -1;
  }
}

// Takes the same route as GetSystemVariable, but numbers that can only be read, such as 13 or the
// clock parts 77-82, reach the default case and are dropped without a message.
void SetSystemVariable(VariableStore& store, int32_t number, int32_t value) {
  if (!store.interpreter) return;
  MainInterpreter& m = *store.interpreter;
  if (int32_t* field = IntField(m, number)) {
    *field = value;
    return;
  }
  // The cast keeps the low 16 bits, so 40000 is stored, and read back, as -25536.
  if (int16_t* field = ShortField(m, number)) {
    *field = static_cast<int16_t>(value);
    return;
  }
  if (IsKeyAssignment(number)) {
    SetKeyAssignment(m, value, AssignedButton(number), IsKeyboardAssignment(number));
    return;
  }
  switch (number) {
    case 14: m.choicePlacementFlag = static_cast<uint8_t>(value); break;
    // A floor of 1 replaces zero and negative values in both key repeat settings.
    case 15: m.keyRepeatDelay = std::max(value, 1); break;
    case 16: m.keyRepeatInterval = std::max(value, 1); break;
    // Values outside 0-3 move to the nearer end: 7 is stored as 3 and -1 as 0.
    case 22: m.choiceStyle = std::clamp(value, 0, 3); break;
    case 33: SetFrameSkip(m, value); break;
    case 43:
    case 44:
    case 45:
    case 46:
    case 47:
    case 48:
      if (TheDownloader.IsBuilt()) SetDownloadVariable(*TheDownloader, number, value);
      break;
    case 71:
    case 72: MoveMouseTo(number, value); break;
    // Exactly 1 asks for a shown pointer; other values, 2 or -1 included, are passed on as 0.
    case 74: ApiShowMouseCursor(value == 1 ? 1 : 0); break;
    case 87:
    case 88:
    case 89:
    case 90:
    case 91: {
      const size_t slot = static_cast<size_t>(number - 87);
      if (slot < m.followerShadowNumbers.size()) m.followerShadowNumbers[slot] = value;
      break;
    }
    case 95:
    case 96:
    case 97:
    case 98: SetSoundSystemVariable(number, value); break;
    default: break;
  }
}

std::string GetSystemString(VariableStore& store, int32_t number) {
  if (const std::string* name = GraphicNameOfString(number)) return *name;
  if (number >= 1 && number <= 6) {
    // 1-3 the pad buttons of the three configurable buttons, 4-6 their keys.
    if (!store.interpreter) return {};
    // The order is the reverse of variables 52-57, where the keys come first: string 1 is button 0
    // on the pad, string 4 the same button on the keyboard.
    return GetKeyAssignmentName(*store.interpreter, (number - 1) % 3, number >= 4);
  }
  switch (number) {
    case 20: return Proxy;
    case 21: return ProxyPort;
    case 25: return TheSystemState.IsBuilt() ? TheSystemState->lastMessageText : std::string();
    case 26: return store.interpreter ? store.interpreter->messagePrefix : std::string();
    case 27: return store.interpreter ? store.interpreter->messageSuffix : std::string();
    default: return {};
  }
}

void SetSystemString(VariableStore& store, int32_t number, const std::string& text) {
  if (std::string* name = GraphicNameOfString(number)) {
    *name = text;
    return;
  }
  // Strings 1-6 and 25 can be read but have no case here, so writing them does nothing. 20 and 21
  // are set even without an interpreter.
  switch (number) {
    case 20: Proxy = text; break;
    case 21: ProxyPort = text; break;
    case 26:
      if (store.interpreter) store.interpreter->messagePrefix = text;
      break;
    case 27:
      if (store.interpreter) store.interpreter->messageSuffix = text;
      break;
    default: break;
  }
}
