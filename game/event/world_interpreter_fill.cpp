/*
 * Passes both runners to the world as function pointers in a single Set call.
 */
#include "game/event/world_interpreter_fill.h"

#include "game/event/interpreter_frame.h"
#include "game/world/world_up_links.h"

void FillWorldInterpreterLinks() {
  WorldInterpreterLinks.Set({
      .runInterpreterFrame = RunInterpreterFrame,
      .runCommonEventRunner = RunCommonEventRunner,
  });
}
