/*
 * Defines the two display objects as constant-initialised globals, in place before any dynamic
 * initialisation runs.
 */
#include "game/display/display_objects.h"

#include "game/display/picture_image_cache.h"
#include "game/display/picture_list.h"

constinit GameObject<PictureImageCache> ThePictureImageCache{"PictureImageCache"};
constinit GameObject<PictureList> ThePictureList{"PictureList"};
