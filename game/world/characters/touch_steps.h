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

// The hero's family (HeroStepDown .. HeroStepUpRight) and the map events'
// (EventStepDown .. EventStepUpRight) by direction d; turnFirst passes on
// to the plain step.
void HeroStep(Hero& hero, int32_t d, bool turnFirst);
void EventStep(EventCharacter& event, int32_t d, bool turnFirst);
