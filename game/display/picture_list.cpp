#include "game/display/picture_list.h"

void UpdatePictures(PictureList&) {}
void DrawPictureLayer(PictureList&, int) {}
