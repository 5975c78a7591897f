// The game-wide objects of the display layer, built and torn down with the
// others by the game-state routine (game/core/game_state.h); the text
// resources are in text_resources.h.
#pragma once

#include "game/data/state/game_object.h"

struct PictureImageCache;
struct PictureList;

extern GameObject<PictureImageCache> ThePictureImageCache;
extern GameObject<PictureList> ThePictureList;
