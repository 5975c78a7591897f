#include "game/display/display_objects.h"

#include "game/display/picture_list.h"
#include "game/display/text_resources.h"

constinit GameObject<TextResources> TheTextResources{"TextResources"};
constinit GameObject<PictureImageCache> ThePictureImageCache{"PictureImageCache"};
constinit GameObject<PictureList> ThePictureList{"PictureList"};
