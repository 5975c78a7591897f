/*
 * Checks variable IDs computed in 64 bits against the known ranges, both ends included, and
 * narrows them to 32 bits only after they pass.
 */
#include "game/event/computed_ids.h"

#include "game/data/records/database.h"
#include "game/data/variables/variable_ids.h"

using namespace variable_ids;

namespace {

bool IsVariableId(int64_t id) {
  const auto in = [id](int64_t first, int64_t last) { return id >= first && id <= last; };
  return in(kSelfFirst, kThisCommonLast) || in(kNumericFirst, kStringLast) || in(kRandomFirst, kThisCharLast) ||
         in(kSystemStringFirst, kSystemStringLast) || in(kCommonSelfFirst, kCommonSelfLast) ||
         in(kUserDbFirst, kVariableDbLast) || in(kSystemDbFirst, kSystemDbLast);
}

}  // namespace

bool TakeComputedId(int64_t id, int32_t* out) {
  if (!IsVariableId(id)) {
    // Leaves out unwritten; the flag stays set until RunInterpreterFrame shows the banner and
    // clears it.
    DbReadErrorFlag = true;
    return false;
  }
  *out = static_cast<int32_t>(id);
  return true;
}

// An ID below or between the ranges gives false here, although TakeComputedId refuses it.
bool IsAboveEveryVariableRange(int64_t id) { return id > kSystemDbLast; }
