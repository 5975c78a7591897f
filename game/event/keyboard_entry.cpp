#include "game/event/keyboard_entry.h"

#include "engine/core/api.h"

namespace {

// The default font's size is the font layer's, which has no entry yet.
void KeepFontSize(int) {}
int CreateEntry(int maxLength, int escapeCancels) { return ApiCreateTextEntry(maxLength, escapeCancels, 0, 0); }

constexpr KeyboardEntry kLibraryEntry{KeepFontSize,    CreateEntry,           ApiActivateTextEntry,
                                      ApiGetTextEntryState, ApiCopyTextEntryString, ApiDeleteTextEntry};
KeyboardEntry currentEntry = kLibraryEntry;

}  // namespace

const KeyboardEntry& GetKeyboardEntry() { return currentEntry; }
void SetKeyboardEntry(const KeyboardEntry& entry) { currentEntry = entry; }
void ResetKeyboardEntry() { currentEntry = kLibraryEntry; }
