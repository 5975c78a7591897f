// The pictures on the screen, in ascending order of number (no two share a
// number): one game-wide list, ThePictureList, cleared with its images at
// every start. Each frame the list is updated once (delayed commands run,
// texts type on, erases, effects and transitions count down) and drawn in
// three layers by number: -1 (numbers below 0) under the characters by the
// map drawing, 0 (0-99,999) before the message window and 1 (100,000 and
// up) after the windows; within a layer a higher number covers a lower one.
#pragma once

#include "game/display/picture.h"
#include "game/display/picture_image_cache.h"

#include <cstdint>
#include <vector>

struct PictureList {
  std::vector<Picture> pictures;
  bool operator==(const PictureList&) const = default;
};

// The first picture of the number, or null.
Picture* FindPicture(PictureList& list, int32_t number);
// The picture of the number, a fresh one inserted in its place when there
// is none.
Picture& FindOrInsertPicture(PictureList& list, int32_t number);

// Removes every picture; with purge also frees every picture image
// (ThePictureImageCache).
void ClearPictureList(PictureList& list, bool purge);

// ReadPictureValue of the picture with the number; -1 when there is none.
int32_t GetPictureInfo(PictureList& list, int32_t number, int32_t kind);

// The frame's update: UpdatePicture for each picture in order; a picture
// whose remove flag is then set leaves the list at once.
void UpdatePictures(PictureList& list);
// One picture's update: its due delayed commands, typing, erase or effects,
// and its transition's countdown.
void UpdatePicture(PictureList& list, Picture& picture);
// The end of an erase: the image released unless another picture shows it,
// the picture hidden and marked to leave the list.
void FinishPictureErase(PictureList& list, Picture& picture);

// Draws every picture of the layer (-1, 0 or 1; any other draws nothing)
// in list order.
void DrawPictureLayer(PictureList& list, int layer);
// Draws one picture with its tone passes, its blend and its effects.
void DrawPicture(Picture& picture);

// Lets the map drawing draw layer -1 of ThePictureList under the characters;
// called when the game state is built.
void FillPictureLayerLink();
