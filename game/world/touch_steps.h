// Steps that start events by touch: the hero's steps (driven by direction
// input) first start the blocking events of kinds 3 and 4 at the step's
// target; a map event's own steps (its route and its random and toward
// moves) first start itself, when it is of kind 4 and its step is refused
// or its page has a trigger extent, should the hero stand at the target.
// The check comes before the step, so it sees everyone where they stand,
// and the step is taken (or tried) whether or not an event started.
#pragma once

#include <cstdint>

struct EventCharacter;
struct Hero;

void HeroStep(Hero& hero, int32_t d, bool turnFirst);
inline void HeroStepDown(Hero& h, bool turnFirst) { HeroStep(h, 2, turnFirst); }
inline void HeroStepLeft(Hero& h, bool turnFirst) { HeroStep(h, 4, turnFirst); }
inline void HeroStepRight(Hero& h, bool turnFirst) { HeroStep(h, 6, turnFirst); }
inline void HeroStepUp(Hero& h, bool turnFirst) { HeroStep(h, 8, turnFirst); }
inline void HeroStepDownLeft(Hero& h, bool turnFirst) { HeroStep(h, 1, turnFirst); }
inline void HeroStepDownRight(Hero& h, bool turnFirst) { HeroStep(h, 3, turnFirst); }
inline void HeroStepUpLeft(Hero& h, bool turnFirst) { HeroStep(h, 7, turnFirst); }
inline void HeroStepUpRight(Hero& h, bool turnFirst) { HeroStep(h, 9, turnFirst); }

void EventStep(EventCharacter& event, int32_t d, bool turnFirst);
inline void EventStepDown(EventCharacter& e, bool turnFirst) { EventStep(e, 2, turnFirst); }
inline void EventStepLeft(EventCharacter& e, bool turnFirst) { EventStep(e, 4, turnFirst); }
inline void EventStepRight(EventCharacter& e, bool turnFirst) { EventStep(e, 6, turnFirst); }
inline void EventStepUp(EventCharacter& e, bool turnFirst) { EventStep(e, 8, turnFirst); }
inline void EventStepDownLeft(EventCharacter& e, bool turnFirst) { EventStep(e, 1, turnFirst); }
inline void EventStepDownRight(EventCharacter& e, bool turnFirst) { EventStep(e, 3, turnFirst); }
inline void EventStepUpLeft(EventCharacter& e, bool turnFirst) { EventStep(e, 7, turnFirst); }
inline void EventStepUpRight(EventCharacter& e, bool turnFirst) { EventStep(e, 9, turnFirst); }
