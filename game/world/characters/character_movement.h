// Movement of characters on the current map (TheMapState) among its map
// events and the hero (TheHero): the passability of one step, the eight
// one-step moves with their wall slides, the composite moves, the jump, the
// facing and turning operations and the small state operations around them.
// Directions are numpad codes: 2 down, 4 left, 6 right, 8 up, 1 down-left,
// 3 down-right, 7 up-left, 9 up-right.
#pragma once

#include "game/world/characters/character.h"

#include <cstdint>

// The offset of one step of size s in direction d: x by +s for 3, 6, 9 and
// -s for 1, 4, 7; y by +s for 1, 2, 3 and -s for 7, 8, 9; other codes 0.
void StepOffset(int32_t d, int32_t s, int32_t* u, int32_t* v);
// Whether the character shows a graphic: a named sheet or a tile chip.
bool HasGraphic(const Character& character);

// Whether the character may step from (x, y) in direction d: the map bounds
// (not on an axis the map loops on), then, unless it passes through, the
// tiles left and entered, the map events in the way and, for characters
// other than the hero, the hero in the way. A map event without a graphic
// stops the other events but not the hero; the hero stops only events with
// a graphic. Followers stop nobody. A tall character on half tiles is also
// tested from the row above.
bool CanCharacterStep(const Character& character, int32_t x, int32_t y, int32_t d);
// The step as commands test it: true for a follower; else the wrapped
// target must lie inside the map and the step be allowed.
bool CanStepWrapped(const Character& character, int32_t x, int32_t y, int32_t d);

// One step in direction d (1-4, 6-9; others do nothing). With turnFirst a
// refused step still turns. A taken step faces its direction, clears the
// idle timer and, for the hero, is recorded for the followers. A blocked
// diagonal slides along one axis (vertical first) when the character slides
// on blocked diagonals or toward a target.
void StepCharacter(Character& character, int32_t d, bool turnFirst);

// Composite moves (the movement-direction setting of 8 or 4 decides the
// random and toward moves; with any other setting they do nothing).
void StepRandom(Character& character);
void StepTowardHero(Character& character);
// Always by the four-way rule, every direction reversed.
void StepAwayFromHero(Character& character);
// In the facing direction, without turning first.
void StepForward(Character& character);
// Opposite to the facing direction, keeping the facing.
void StepBackward(Character& character);
// Toward the map event with the id (byEvent; nothing when it is not on the
// map) or toward the whole tile (first, second).
void StepTowardTarget(Character& character, bool byEvent, int32_t first, int32_t second);

// Jumps u, v steps: faces by the larger offset, then starts when the
// landing position is allowed; the position changes at once and the draw
// position follows along the arc.
void JumpCharacter(Character& character, int32_t u, int32_t v);

// Facing: nothing while the direction is fixed; else the direction is set
// and the idle timer cleared. Without eight-direction sheets a diagonal
// keeps the horizontal facing it has and otherwise takes the vertical one.
void FaceDirection(Character& character, int32_t d);
inline void FaceLeft(Character& c) { FaceDirection(c, 4); }
inline void FaceUp(Character& c) { FaceDirection(c, 8); }
inline void FaceDownLeft(Character& c) { FaceDirection(c, 1); }
inline void FaceDownRight(Character& c) { FaceDirection(c, 3); }
inline void FaceUpLeft(Character& c) { FaceDirection(c, 7); }
inline void FaceUpRight(Character& c) { FaceDirection(c, 9); }
// A turn by one direction as seen on screen (eighths with eight-direction
// sheets, else quarters; diagonals then stay).
void TurnClockwise(Character& character);
void TurnCounterclockwise(Character& character);
void TurnRandomly(Character& character);
void FaceRandomDirection(Character& character);
void FaceTowardHero(Character& character);
void FaceAwayFromHero(Character& character);

// Facing around an event run: the event turns to the hero once and turns
// back afterwards unless its direction is fixed.
void FaceHeroAtEventStart(Character& character);
void RestoreDirectionAfterEvent(Character& character);

// Sets and returns the moving flag.
bool UpdateMovingFlag(Character& character);
inline bool IsJumping(const Character& character) { return character.jumpCounter > 0; }
inline void ResetIdleTimer(Character& character) { character.idleTimer = 0; }
// Back to the rest pattern when patterns animate; timer and remembered
// direction cleared.
void ResetCharacterAnimation(Character& character);
// The tile tag under the character's feet.
int32_t GetTagUnderCharacter(const Character& character);

// The offset (a, c) from the target position to the character, each taken
// the shorter way round on an axis the map loops on.
void OffsetFrom(const Character& character, int32_t targetX, int32_t targetY, int64_t* a, int64_t* c);
