// The codes of move commands: MoveCommand::code, one step of a move route.
// The step and facing codes run in the same order of directions (down,
// left, right, up, then the diagonals), and the rest patterns count up from
// kMoveRestPattern0. Codes 42, 43 and 56-255 do nothing.
#pragma once

#include <cstdint>

enum MoveCode : uint8_t {
  // Movement: one step or jump; the route waits for a blocked one.
  kMoveStepDown = 0,
  kMoveStepLeft = 1,
  kMoveStepRight = 2,
  kMoveStepUp = 3,
  kMoveStepDownLeft = 4,
  kMoveStepDownRight = 5,
  kMoveStepUpLeft = 6,
  kMoveStepUpRight = 7,
  kMoveStepRandom = 16,
  kMoveStepTowardHero = 17,
  kMoveStepAwayFromHero = 18,
  kMoveStepForward = 19,
  kMoveStepBackward = 20,  // keeps the facing
  kMoveJump = 21,
  kMoveStepTowardEvent = 53,
  kMoveStepTowardTile = 54,

  // Turns.
  kMoveFaceDown = 8,
  kMoveFaceLeft = 9,
  kMoveFaceRight = 10,
  kMoveFaceUp = 11,
  kMoveFaceDownLeft = 12,
  kMoveFaceDownRight = 13,
  kMoveFaceUpLeft = 14,
  kMoveFaceUpRight = 15,
  kMoveTurnClockwise = 22,
  kMoveTurnCounterclockwise = 23,
  kMoveTurnRandomly = 24,
  kMoveFaceRandomDirection = 25,
  kMoveFaceTowardHero = 26,
  kMoveFaceAwayFromHero = 27,

  // Settings: a run of them completes in one call.
  kMoveAssignVariable = 28,
  kMoveSetMoveSpeed = 29,
  kMoveSetFrequency = 30,
  kMoveSetAnimationSpeed = 31,
  kMoveStepAnimationOn = 32,
  kMoveStepAnimationOff = 33,
  kMoveWalkAnimationOn = 34,
  kMoveWalkAnimationOff = 35,
  kMoveDirectionFixedOn = 36,
  kMoveDirectionFixedOff = 37,
  kMovePassThroughOn = 38,
  kMovePassThroughOff = 39,
  kMoveDrawnOnTopOn = 40,
  kMoveDrawnOnTopOff = 41,
  kMoveGraphic = 44,
  kMoveOpacity = 45,
  kMoveSoundEffect = 46,
  kMoveWait = 47,
  kMoveHalfTileSteps = 48,
  kMoveWholeTileSteps = 49,
  kMoveRestPattern0 = 50,
  kMoveRestPattern1 = 51,
  kMoveRestPattern2 = 52,
  kMoveAddToVariable = 55,
};
