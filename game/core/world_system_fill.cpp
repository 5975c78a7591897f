/*
 * Installs lambdas that read the system state at each call, so the world sees current values and
 * nothing is sampled here.
 */
#include "game/core/world_system_fill.h"

#include "game/data/data_objects.h"
#include "game/data/main_interpreter.h"
#include "game/data/sound_manager.h"
#include "game/data/system_state.h"
#include "game/world/world_up_links.h"

void FillWorldSystemLink() {
  SetWorldSystemLink({
      [] { return TheSystemState->windowBusy != 0; },
      [] { return TheSystemState->transitionActive != 0 && TheMainInterpreter->transitionFlag != 0; },
      [](int32_t number) { PlayGameSound(kSoundSe, number, 1, 0); },
  });
  // Starting from the neutral link leaves the entries not set here at their neutral defaults.
  WorldDrawLink draw = NeutralWorldDrawLink();
  draw.tilesetSwitched = [] { return TheSystemState->spriteChange != 0; };
  SetWorldDrawLink(draw);
}
