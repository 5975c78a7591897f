/*
 * Draws the open keyboard entry of the deepest first child in an interpreter chain. The colours
 * are read from the system database again on each draw, so a changed row shows at the next one,
 * and they are set before the entry is drawn.
 */
#include "game/display/text_entry_field.h"

#include "engine/core/api.h"
#include "game/data/records/database.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/event_interpreter.h"
#include "game/data/state/game_values.h"
#include "game/data/state/main_interpreter.h"

#include <algorithm>

namespace {

constexpr int32_t kTextColourType = 12;
// The entry's first seven colour slots are these rows of the text colours;
// the next three are black and the last two stay as they are.
constexpr int32_t kSlotRows[7] = {10, 10, 11, 10, 12, 10, 12};
constexpr int64_t kKeepColour = -1;

int64_t RowColour(int32_t row) {
  const Database& db = *TheSystemDatabase;
  // Negative cells count as 0; no upper limit is applied here.
  const auto part = [&](int32_t content) { return std::max(GetDbInt(db, kTextColourType, row, content), 0); };
  return ApiPackScreenColor(part(0), part(1), part(2));
}

}  // namespace

void DrawTextEntryField(EventInterpreter& interpreter) {
  // A parent with a child never draws its own entry, even when its handle is set.
  if (!interpreter.children.empty()) {
    DrawTextEntryField(interpreter.children[0]);
    return;
  }
  if (interpreter.textEntryHandle == 0) return;
  int64_t slots[7];
  std::transform(std::begin(kSlotRows), std::end(kSlotRows), slots, RowColour);
  const int64_t black = ApiPackScreenColor(0, 0, 0);
  ApiSetTextEntryColors(slots[0], slots[1], slots[2], slots[3], slots[4], slots[5], slots[6], black, black, black,
                        kKeepColour, kKeepColour);
  const MainInterpreter& main = *TheMainInterpreter;
  ApiDrawTextEntry(main.entryFieldX * DisplayScale, main.entryFieldY * DisplayScale, interpreter.textEntryHandle);
}
