/*
 * Puts the picture list's layer drawing into the links the map drawing uses.
 */
#include "game/display/picture_list.h"

#include "game/display/display_objects.h"
#include "game/world/world_up_links.h"

namespace {

void DrawLayerOfTheList(int32_t layer) { DrawPictureLayer(*ThePictureList, layer); }

}  // namespace

void FillPictureLayerLink() {
  // Copied, changed and set back, so that the other links are kept.
  MapDrawDisplay links = WorldDrawLinks.Get();
  links.drawPictureLayer = DrawLayerOfTheList;
  WorldDrawLinks.Set(links);
}
