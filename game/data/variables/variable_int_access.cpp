// Reading and writing integers by variable ID.
#include "game/data/records/game_text.h"
#include "game/data/screen/error_banner.h"
#include "game/data/utilities/game_utilities.h"
#include "game/data/variables/variable_own_access.h"
#include "game/data/variables/variable_texts.h"
#include "game/data/variables/world_link.h"

using namespace variable_ids;

namespace {
// The map of self variables for one access: the override when set (it is
// used up), else the current map.
int32_t TakeSelfMap(VariableStore& store) {
  // Map 0 is a valid override, so only a negative value falls back to the current map.
  const int32_t map = store.mapOverride >= 0 ? store.mapOverride : CurrentMapId();
  store.mapOverride = -1;
  return map;
}
}  // namespace

int32_t ReadIntVariable(VariableStore& store, int32_t id, Database* database) {
  int32_t own = 0;
  // The store's own ranges are answered here, so none of the tests below has to deal with self,
  // numeric or common self IDs.
  if (ReadOwnIntVariable(store, id, store.mapOverride, &own)) return own;
  if (id >= kUserDbFirst) return ReadDbCellInt(id, database);
  store.mapOverride = -1;
  // An ID below 1,000,000 is a literal and stands for itself, negatives included: 250 reads as 250
  // and -3 as -3.
  if (id < kSelfFirst) return id;
  if (In(id, kOldCommonSelfFirst, kOldCommonSelfLast)) {
    ShowErrorBanner(kVarReadOldCommonSelf, FormatErrorLocation(), "");
    return 0;
  }
  if (In(id, kStringFirst, kStringLast)) {
    ShowErrorBanner(FormatGameText(kVarReadStringAsIntFormat, id), FormatErrorLocation(), "");
    return -1;
  }
  if (In(id, kRandomFirst, kRandomLast)) {
    // The offset is the highest result: 8,000,005 gives a range of 6 and results 0 to 5. The added
    // 1 also keeps the modulus above zero for 8,000,000.
    const uint32_t range = static_cast<uint32_t>(id - kRandomFirst) + 1u;
    return static_cast<int32_t>(GameRandom(0) % range);
  }
  if (In(id, kSystemFirst, kSystemLast)) return GetSystemVariable(store, id - kSystemFirst);
  if (In(id, kEventCoordFirst, kHeroCoordLast)) return ReadCoordinate(id);
  return 0;
}

void WriteIntVariable(VariableStore& store, int32_t id, int32_t value, Database* database) {
  if (id >= kVariableDbFirst) {
    if (id <= kVariableDbLast) {
      WriteDbCellInt(id, value, database);
    } else if (id >= 1200000000) {
      ShowErrorBanner(FormatGameText(kVarWriteIntRefusedFormat, id, value), FormatErrorLocation(), "");
    }
    return;
  }
  // This takes the write only when the place already exists. On false the override is still set,
  // and TakeSelfMap needs it for the write that grows the lists.
  if (WriteOwnIntVariable(store, id, store.mapOverride, value)) return;
  // Taking the map before the kind of ID is known uses up the override even when the write is then
  // refused.
  const int32_t map = TakeSelfMap(store);
  if (id < kSelfFirst) {
    ShowErrorBanner(FormatGameText(kVarWriteLiteralFormat, id), FormatErrorLocation(), "");
  } else if (id <= kSelfLast) {
    WriteSelfVariable(store, map, id, value);
  } else if (id <= kOldCommonSelfLast) {
    ShowErrorBanner(kVarWriteOldCommonSelf, FormatErrorLocation(), "");
  } else if (In(id, kNumericFirst, kNumericLast)) {
    WriteNumericVariable(store, id, value);
  } else if (In(id, kCommonSelfFirst, kCommonSelfLast)) {
    // False comes back for text slots only, such as 15,000,005; a number for a common event beyond
    // the lists is dropped without a banner.
    if (!WriteCommonSelfNumber(store, id, value)) ShowErrorBanner(kVarWriteIntToCommonText, "", "");
  } else if (In(id, kSystemFirst, kSystemLast)) {
    SetSystemVariable(store, id - kSystemFirst, value);
  } else if (In(id, kEventCoordFirst, kHeroCoordLast)) {
    WriteCoordinate(id, value);
  }
}
