/*
 * Puts a touch check in front of the plain step, for the hero and for map events, using the
 * position before the step.
 */
#include "game/world/characters/touch_steps.h"

#include "game/world/characters/character_movement.h"
#include "game/world/characters/hero.h"
#include "game/world/map_events.h"
#include "game/world/world_arithmetic.h"

void HeroStep(Hero& hero, int32_t d, bool turnFirst) {
  const int32_t s = hero.stepSize;
  int32_t u, v;
  StepOffset(d, s, &u, &v);
  // Upward, the target row is the top of the footprint the hero would take.
  if (v < 0 && s == 1 && hero.tallFootprint) v -= 1;
  // WrapAdd keeps a target beyond the 32-bit range from overflowing.
  TouchEventsAhead(WrapAdd(hero.x, u), WrapAdd(hero.y, v));
  StepCharacter(hero, d, turnFirst);
}

void EventStep(EventCharacter& event, int32_t d, bool turnFirst) {
  int32_t u, v;
  StepOffset(d, event.stepSize, &u, &v);
  // The refusal is tested first. An event that can step and has neither extent skips the touch
  // check.
  if (!CanCharacterStep(event, event.x, event.y, d) || GetTriggerExtent(event, false) != 0 ||
      GetTriggerExtent(event, true) != 0) {
    TouchHeroAhead(event, WrapAdd(event.x, u), WrapAdd(event.y, v));
  }
  StepCharacter(event, d, turnFirst);
}
