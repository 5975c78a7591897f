/*
 * Turns a command argument into a pointer to the live hero, follower or map event it names. The
 * caller does not own the result and has to handle null.
 */
#include "game/event/event_targets.h"

#include "game/data/state/event_interpreter.h"
#include "game/data/variables/world_link.h"
#include "game/event/local_variables.h"
#include "game/world/characters/event_character.h"
#include "game/world/characters/hero.h"
#include "game/world/world_objects.h"

Character* ResolveEventTarget(const EventInterpreter& interpreter, int32_t argument) {
  const int32_t value = GetLocalIntVariable(interpreter, argument);
  if (value >= 0) return FindEventCharacter(value);
  if (value == -1) return interpreter.mapEventId >= 0 ? FindEventCharacter(interpreter.mapEventId) : nullptr;
  if (value == kHeroTarget) return &*TheHero;
  if (value <= kFirstFollowerTarget - Hero::kFollowerCount) return nullptr;  // below the last follower
  // Follower targets count downwards: -3 gives index 0 and -4 gives index 1. The size check covers
  // a party with fewer followers.
  const int32_t follower = kFirstFollowerTarget - value;
  std::vector<Character>& followers = TheHero->followers;
  return static_cast<size_t>(follower) < followers.size() ? &followers[static_cast<size_t>(follower)] : nullptr;
}
