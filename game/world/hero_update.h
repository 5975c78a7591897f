// The hero's frame and its followers, and the camera on the hero.
#pragma once

#include <cstdint>

struct Hero;

void PlaceCharacterAndCenter(Hero& hero, int32_t tx, int32_t ty);
// One frame: direction input into a step, the tick, the followers, the
// view following the hero, the triggers.
void UpdateHero(Hero& hero);
// Every follower onto the hero; the step history starts again.
void GatherFollowers(Hero& hero);
