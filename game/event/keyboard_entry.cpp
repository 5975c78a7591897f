#include "game/event/keyboard_entry.h"

namespace {

void KeepFontSize(int) {}
int NoEntry(int, int) { return -1; }
int NotAnEntry(int) { return -1; }
int CopyNothing(char* destination, int) {
  destination[0] = '\0';
  return -1;
}

constexpr KeyboardEntry kNoKeyboardEntry{KeepFontSize, NoEntry, NotAnEntry, NotAnEntry, CopyNothing, NotAnEntry};
KeyboardEntry currentEntry = kNoKeyboardEntry;

}  // namespace

const KeyboardEntry& GetKeyboardEntry() { return currentEntry; }
void SetKeyboardEntry(const KeyboardEntry& entry) { currentEntry = entry; }
void ResetKeyboardEntry() { currentEntry = kNoKeyboardEntry; }
