/*
 * Routes text entry through a replaceable table of functions that starts out as the engine
 * library's own.
 */
#include "game/event/keyboard_entry.h"

#include "engine/core/api.h"

namespace {

void SetDefaultFontSize(int size) { ApiChangeDefaultFontSize(size); }
int CreateEntry(int maxLength, int escapeCancels) { return ApiCreateTextEntry(maxLength, escapeCancels, 0, 0); }

constexpr KeyboardEntry kLibraryEntry{SetDefaultFontSize, CreateEntry,           ApiActivateTextEntry,
                                      ApiGetTextEntryState, ApiCopyTextEntryString, ApiDeleteTextEntry};
// Held by value: setting copies the table, and references already handed out see the replacement.
KeyboardEntry currentEntry = kLibraryEntry;

}  // namespace

const KeyboardEntry& GetKeyboardEntry() { return currentEntry; }
void SetKeyboardEntry(const KeyboardEntry& entry) { currentEntry = entry; }
void ResetKeyboardEntry() { currentEntry = kLibraryEntry; }
