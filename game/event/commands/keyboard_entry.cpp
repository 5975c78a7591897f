/*
 * Fills the keyboard entry table with the engine's text-entry calls, fixing the last two creation
 * arguments at 0.
 */
#include "game/event/commands/keyboard_entry.h"

#include "engine/core/api.h"

namespace {

void SetDefaultFontSize(int size) { ApiChangeDefaultFontSize(size); }
int CreateEntry(int maxLength, int escapeCancels) { return ApiCreateTextEntry(maxLength, escapeCancels, 0, 0); }

}  // namespace

// Constant initialisation fills the table before any dynamic initialiser runs.
constinit Seam<KeyboardEntry> KeyboardEntrySeam{{
    .setDefaultFontSize = SetDefaultFontSize,
    .create = CreateEntry,
    .activate = ApiActivateTextEntry,
    .state = ApiGetTextEntryState,
    .copyText = ApiCopyTextEntryString,
    .destroy = ApiDeleteTextEntry,
}};
