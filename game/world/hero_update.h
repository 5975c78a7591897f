// The hero's frame and its followers, the camera on the hero and the step
// history the followers walk by.
#pragma once

#include <cstdint>

struct GameInfo;
struct Hero;
struct MainInterpreter;

// A new game's hero: constructed with the movement settings, no graphic,
// sliding on blocked diagonals, the party shadow number, no step history
// and no route; five followers passing through.
void ConstructHero(Hero& hero, const GameInfo& info, const MainInterpreter& interpreter);

// The view with tile (tx, ty) 9.5 tiles from the left and 7 from the top,
// held inside the map on an axis that does not loop.
void CenterCameraOn(int32_t tx, int32_t ty);
void PlaceCharacterAndCenter(Hero& hero, int32_t tx, int32_t ty);

// One frame: direction input into a step (while nothing holds the hero),
// the tick, its own route, the followers, the view following the hero past
// the screen's centre lines, the wrap on a looping map, the arrival
// triggers and the confirm key's triggers.
void UpdateHero(Hero& hero);

// A step of the hero for the followers: at the front of the history, or
// as the one direction all followers take in single-slot mode.
void PushStepHistory(Hero& hero, int32_t direction);
// Every follower onto the hero; the history becomes 100 steps of none.
void GatherFollowers(Hero& hero);
// Follower n repeats the step the hero took spacing x n steps before its
// latest; a step the history does not hold is none.
void UpdateFollowers(Hero& hero);

constexpr int32_t kStepHistoryLength = 100;
