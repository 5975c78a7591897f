#include "game/display/graphics_restore.h"

#include "engine/core/api.h"
#include "game/data/screen/graphic_cache.h"
#include "game/data/state/data_objects.h"
#include "game/display/display_objects.h"
#include "game/display/game_windows.h"
#include "game/display/picture_image_cache.h"
#include "game/display/picture_list.h"
#include "game/display/text_resources.h"

// The game never changes the file layer's current folder (it is a value
// that names the game folder all along), so there is none to set back
// before reading.
void RestoreGameGraphics(int) {
  ApiRestoreAllGraphsNow();
  if (TheChoiceWindow) LoadChoiceWindowGraphics(*TheChoiceWindow);
  if (TheMessageWindow) LoadMessageCursorGraphic(*TheMessageWindow);
  ReLoadGraphic(*TheGraphicCache);
  LoadIconList(*TheTextResources);
  RePictureControl(*ThePictureImageCache, *ThePictureList);
}

void RegisterGameGraphicsRestore() { ApiSetGraphRestoreHandler(RestoreGameGraphics); }
