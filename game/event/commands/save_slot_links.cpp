#include "game/event/commands/save_slot_links.h"

namespace {

bool SavesNothing(int32_t, bool, const std::string&) { return false; }
// False makes CmdSaveLoad skip the screen-in and leave InterpreterAbort unset.
bool LoadsNothing(int32_t, bool, bool, const std::string&) { return false; }
int32_t ReadsZero(int32_t, int32_t, const std::string&) { return 0; }
std::string ReadsEmpty(int32_t, int32_t, const std::string&) { return {}; }
void WritesNoNumber(int32_t, int32_t, int32_t, const std::string&) {}
void WritesNoText(int32_t, int32_t, const std::string&, const std::string&) {}

}  // namespace

// constinit puts the defaults in place before any dynamic initializer runs.
constinit Seam<SaveSlotCalls> SaveSlotLinks{{
    .saveGameSlot = SavesNothing,
    .loadGameSlot = LoadsNothing,
    .readSlotIntVariable = ReadsZero,
    .readSlotTextVariable = ReadsEmpty,
    .writeSlotIntVariable = WritesNoNumber,
    .writeSlotTextVariable = WritesNoText,
}};
