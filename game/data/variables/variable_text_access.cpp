// Reading and writing texts by variable ID.
#include "game/data/records/game_text.h"
#include "game/data/screen/error_banner.h"
#include "game/data/state/data_objects.h"
#include "game/data/variables/variable_own_access.h"
#include "game/data/variables/variable_parts.h"
#include "game/data/variables/variable_texts.h"

using namespace variable_ids;

std::string ReadTextVariable(VariableStore& store, int32_t id, Database* database) {
  if (In(id, kOldCommonSelfFirst, kOldCommonSelfLast)) {
    ShowErrorBanner(kVarReadOldCommonSelf, FormatErrorLocation(), "");
    return kErrorText;
  }
  // Null means the ID is not one of the store's own texts; an absent text comes back as a pointer
  // to an empty string and ends the read here.
  if (const std::string* own = ReadOwnText(store, id)) return *own;
  if (In(id, kSystemStringFirst, kSystemStringLast)) return GetSystemString(store, id % 100000);
  if (id >= kUserDbFirst) return ReadDbCellText(id, database);
  // IDs of numbers below the databases end here too: this read does not turn them into text.
  return kErrorText;
}

void WriteTextVariable(VariableStore& store, int32_t id, const std::string& text, Database* database) {
  // OwnTextPlace has already grown the list and cleared the override when it returns a place.
  if (std::string* own = OwnTextPlace(store, id)) {
    *own = text;
    return;
  }
  store.mapOverride = -1;
  if (In(id, kOldCommonSelfFirst, kOldCommonSelfLast)) {
    ShowErrorBanner(kVarWriteTextOldCommonSelf, FormatErrorLocation(), "");
  } else if (In(id, kCommonSelfFirst, kCommonSelfLast)) {
    // The text slots were served above, so a common self ID that gets here names a number slot.
    ShowErrorBanner(kVarWriteTextToCommonNumber, FormatErrorLocation(), FormatGameText(kVarTargetFormat, id));
  } else if (In(id, kSystemStringFirst, kSystemStringLast)) {
    SetSystemString(store, id % 100000, text);
  } else if (In(id, kVariableDbFirst, kVariableDbLast)) {
    // Of the three databases only the variable database takes text here; user and system database
    // IDs fall to the refusal below.
    WriteDbCellText(id, text, database);
  } else {
    ShowErrorBanner(FormatGameText(kVarWriteTextRefusedFormat, id, text.c_str()), FormatErrorLocation(), "");
  }
}
