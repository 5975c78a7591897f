// What happens to a character once per update (the walk or jump of its
// draw position toward its cell, its idle time, pattern animation, flash,
// shake and forced move route), the starters of its flash and shake, and
// where it stands on the screen.
#pragma once

#include "game/world/characters/character.h"

#include <cstdint>

// Ticks between pattern changes at animation speed 0-6 (a speed outside
// is held at the nearest end): 0, 6, 10, 16, 24, 60, 84, and in games of
// five patterns 0, 3, 5, 8, 12, 40, 63.
int32_t AnimationWait(int32_t patterns, int32_t animationSpeed);

// One update: the draw position walks toward the cell at 2^moveSpeed
// quarter pixels a tick (times the game's speed factor in quarters), or
// follows the jump, landing on the cell when the jump ends; the idle time
// counts while standing; the pattern cycles; the flash and shake count
// down; a forced route takes its next step once its wait has run out.
void TickCharacter(Character& character);

// Whether the character moved at the last two moving tests; then the
// earlier one takes the later.
bool IsMovingForSprite(Character& character);

void StartCharacterFlash(Character& character, int32_t packedColour, int32_t ticks);
// Swings of the given period (ticks from rest to the amplitude; 1 for 0
// or less), alternating sides, the first to the negative side.
void StartCharacterShake(Character& character, int32_t amplitudeX, int32_t amplitudeY, int32_t swings, int32_t period);

// Screen pixels relative to the view: the sprite's horizontal centre, its
// feet (lifted by its height and the jump's arc) and its ground point.
// With wrap, on a map that loops on the axis, a position left of or above
// the screen is taken one map size further.
int32_t GetScreenX(const Character& character, bool wrap);
int32_t GetScreenY(const Character& character, bool wrap);
int32_t GetGroundScreenY(const Character& character, bool wrap);
// 999 drawn on top, else 0.
inline int32_t GetDrawPriority(const Character& character) { return character.drawnOnTop ? 999 : 0; }
