// The game-wide objects of the display layer, built and torn down with the
// others by the game-state routine (game/core/game_state.h).
#pragma once

#include "game/data/game_object.h"

struct PictureImageCache;
struct PictureList;
struct TextResources;

extern GameObject<TextResources> TheTextResources;
extern GameObject<PictureImageCache> ThePictureImageCache;
extern GameObject<PictureList> ThePictureList;
