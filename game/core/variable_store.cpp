/*
 * Empties the variable storage and decides whether an ID stands for a number or a text. The
 * constructor runs the same reset, which sizes the common events' own variables by the event list
 * as it stands at that moment, so a list that grows later needs another reset.
 */
#include "game/core/variable_store.h"

#include "game/core/common_event.h"
#include "game/core/database.h"
#include "game/core/game_objects.h"
#include "game/core/variable_parts.h"

using namespace variable_ids;

VariableStore::VariableStore() : interpreter(&TheMainInterpreter) { ResetVariableStore(*this); }

void ResetVariableStore(VariableStore& store) {
  store.selfVariables.clear();
  store.numericGroups.clear();
  store.stringVariables.clear();
  const size_t commons = TheCommonEventList.events.size();
  store.commonSelfNumbers.assign(commons, std::vector<int32_t>(kCommonSelfNumbers, 0));
  store.commonSelfTexts.assign(commons, std::vector<std::string>(kCommonSelfTexts));
  store.mapOverride = -1;
}

bool IsNumericVariableId(int32_t id) {
  if (id > 16000000) {
    int32_t base = 0;
    Database* db = LiveDatabaseOfId(id, &base);
    // An ID above 16000000 that no database answers for counts as a number.
    if (!db) return true;
    const DbCell cell = DecodeDbCell(id, base);
    return GetDbContentKind(*db, cell.type, cell.content) == kDbKindNumber;
  }
  if (In(id, 1600005, 1600009)) return false;
  if (In(id, kCommonSelfFirst, kCommonSelfLast) && IsCommonTextSlot(CommonSlot(id))) return false;
  if (In(id, kStringFirst, kStringLast) || In(id, kSystemStringFirst, kSystemStringLast)) return false;
  return true;
}
