/*
 * Ends the keyboard entry whose handle, target variable and initial text wait in the interpreter;
 * it is to be called again until it returns true.
 */
#include "game/event/commands/text_entry_finish.h"

#include "game/data/state/data_objects.h"
#include "game/data/state/main_interpreter.h"
#include "game/event/commands/keyboard_entry.h"
#include "game/event/local_variables.h"
#include "game/event/sjis_walk.h"

namespace {

constexpr int kEntryTyping = 0;
constexpr int kEntryCancelled = 2;
constexpr int kEntryResultEnded = 0;
constexpr int kEntryResultCancelled = -1;
constexpr size_t kEntryCopySize = 512;

}  // namespace

std::string DoubleBackslashes(const std::string& text) {
  std::string doubled;
  doubled.reserve(text.size());
  // The walk tells a lone 0x5C from a trail byte: 0x83 0x5C stays two bytes, while a single 0x5C
  // becomes two.
  WalkSjisBytes(text, [&](size_t i, SjisByte kind) {
    doubled += text[i];
    if (kind == SjisByte::kSingle && text[i] == '\\') doubled += '\\';
  });
  return doubled;
}

bool FinishTextEntry(EventInterpreter& interpreter) {
  const KeyboardEntry& entry = KeyboardEntrySeam.Get();
  const int handle = interpreter.textEntryHandle;
  const int state = entry.state(handle);
  if (state == kEntryTyping) return false;
  if (state == kEntryCancelled) {
    TheMainInterpreter->textEntryResult = kEntryResultCancelled;
  } else {
    TheMainInterpreter->textEntryResult = kEntryResultEnded;
    char typed[kEntryCopySize] = {};
    // The text has to be copied before destroy ends the entry; the last byte is then zeroed, so at
    // most 511 bytes are read as typed.
    entry.copyText(typed, handle);
    typed[kEntryCopySize - 1] = '\0';
    interpreter.textEntryBase += DoubleBackslashes(typed);
  }
  SetLocalTextVariable(interpreter, interpreter.textEntryTarget, interpreter.textEntryBase);
  entry.destroy(handle);
  interpreter.textEntryHandle = 0;
  return true;
}
