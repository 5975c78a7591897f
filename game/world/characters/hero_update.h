// The hero's frame and its followers, the camera on the hero and the step
// history the followers walk by.
#pragma once

#include <cstdint>

struct Character;
struct GameInfo;
struct Hero;
struct MainInterpreter;

// A new game's hero: constructed with the movement settings, no graphic,
// sliding on blocked diagonals, the party shadow number, no step history
// and no route; five followers passing through.
void ConstructHero(Hero& hero, const GameInfo& info, const MainInterpreter& interpreter);

// Byte 0 of the character's byte list, the shadow number it draws with
// (a list without bytes gets one).
void SetShadowNumber(Character& character, uint8_t number);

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
