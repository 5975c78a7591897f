/*
 * Resets a variable store and tells number IDs from text IDs. The reset empties the lists that
 * grow on writing, but gives the common self lists their full size at once, since writing a number
 * there never grows them. The number test asks the live databases about high IDs and goes by range
 * for the rest.
 */
#include "game/data/variables/variable_store.h"

#include "game/data/records/common_event.h"
#include "game/data/records/database.h"
#include "game/data/variables/variable_parts.h"

using namespace variable_ids;

void ResetVariableStore(VariableStore& store, const CommonEventList& commonEvents) {
  store.selfVariables.clear();
  store.numericGroups.clear();
  store.stringVariables.clear();
  const size_t commons = commonEvents.events.size();
  store.commonSelfNumbers.assign(commons, std::vector<int32_t>(kCommonSelfNumbers, 0));
  store.commonSelfTexts.assign(commons, std::vector<std::string>(kCommonSelfTexts));
  store.mapOverride = -1;
}

bool IsNumericVariableIdOfOtherRanges(int32_t id) {
  if (id > 16000000) {
    int32_t base = 0;
    Database* db = LiveDatabaseOfId(id, &base);
    if (!db) return true;
    // 1,102,003,405 with base 1,100,000,000 is type 2, data 34, content 5; the kind depends on
    // type and content, not on the data row.
    const DbCell cell = DecodeDbCell(id, base);
    return GetDbContentKind(*db, cell.type, cell.content) == kDbKindNumber;
  }
  if (In(id, 1600005, 1600009)) return false;
  if (In(id, kCommonSelfFirst, kCommonSelfLast) && IsCommonTextSlot(CommonSlot(id))) return false;
  if (In(id, kStringFirst, kStringLast) || In(id, kSystemStringFirst, kSystemStringLast)) return false;
  return true;
}
