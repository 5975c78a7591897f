/*
 * Keeps the pictures in one vector sorted by number, so a plain walk gives both the update and the
 * drawing order. FindOrInsertPicture upholds that order, and UpdatePictures takes out pictures
 * marked for removal. Pointers and references handed out point into the vector, so an insertion or
 * removal can make them stale.
 */
#include "game/display/picture_list.h"

#include "game/display/display_objects.h"
#include "game/display/picture_image_cache.h"

#include <algorithm>

Picture* FindPicture(PictureList& list, int32_t number) {
  for (Picture& picture : list.pictures)
    if (picture.number == number) return &picture;
  return nullptr;
}

Picture& FindOrInsertPicture(PictureList& list, int32_t number) {
  if (Picture* found = FindPicture(list, number)) return *found;
  // Just after the last picture of a smaller number.
  auto place = list.pictures.begin();
  // With 1, 5 and 9 in the list, 7 goes in after 5; a number below them all goes to the front.
  for (auto it = list.pictures.begin(); it != list.pictures.end(); ++it)
    if (it->number < number) place = it + 1;
  Picture& inserted = *list.pictures.insert(place, Picture());
  inserted.number = number;
  return inserted;
}

void ClearPictureList(PictureList& list, bool purge) {
  list.pictures.clear();
  if (purge) PurgePictureImages(*ThePictureImageCache);
}

int32_t GetPictureInfo(PictureList& list, int32_t number, int32_t kind) {
  const Picture* picture = FindPicture(list, number);
  return picture != nullptr ? ReadPictureValue(*picture, kind) : -1;
}

void UpdatePictures(PictureList& list) {
  for (size_t i = 0; i < list.pictures.size();) {
    UpdatePicture(list, list.pictures[i]);
    if (list.pictures[i].remove) {
      // The next picture moves into index i, so i is not advanced and none is skipped.
      list.pictures.erase(list.pictures.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

void DrawPictureLayer(PictureList& list, int layer) {
  constexpr int32_t kLayerOneFirst = 100000;
  for (Picture& picture : list.pictures) {
    const int32_t n = picture.number;
    // 99,999 is the last number of layer 0 and 100,000 the first of layer 1.
    const bool inLayer =
        (layer == -1 && n < 0) || (layer == 0 && n >= 0 && n < kLayerOneFirst) || (layer == 1 && n >= kLayerOneFirst);
    if (inLayer) DrawPicture(picture);
  }
}
