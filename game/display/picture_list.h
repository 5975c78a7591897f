// The pictures on the screen, sorted by picture number (one game-wide list,
// ThePictureList, made fresh at every start), and the cache of their images
// (ThePictureImageCache). No picture is shown yet: the list stays empty.
#pragma once

struct PictureList {
  // Built with the purge flag: clearing the list also releases the images.
  explicit PictureList(bool purgeImages = true) : purgeImages(purgeImages) {}
  bool purgeImages;
};

struct PictureImageCache {};

// The pictures' update of one frame.
void UpdatePictures(PictureList& list);
// Draws layer 0 (pictures 0-99,999) or layer 1 (100,000 and above).
void DrawPictureLayer(PictureList& list, int layer);
