/*
 * Hands each interpreter in the runner's list to DrawTextEntryField, in list order.
 */
#include "game/display/parallel_text_entry.h"

#include "game/data/state/common_event_runner.h"
#include "game/display/text_entry_field.h"

void DrawParallelTextEntry(CommonEventRunner& runner) {
  for (EventInterpreter& interpreter : runner.interpreters) DrawTextEntryField(interpreter);
}
