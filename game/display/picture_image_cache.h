// The images of pictures, apart from the graphic cache of maps and
// characters: each file under the data folder is read whole through the
// library's files (archives too), decoded from memory once per split asked
// for, and cut into cells that are sub-graphs sharing the image. Pictures
// hold copies of the handles and never free them; an entry is freed when
// the last picture showing its file lets go of it, or by a purge, and made
// again from its file after a device loss.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Picture;
struct PictureList;

struct PictureImageEntry {
  std::string fileName;            // relative to the data folder
  int32_t splitX = 0, splitY = 0;  // the split asked for: with the name, the key
  int32_t image = -1;              // the whole decoded image
  std::vector<int32_t> cells;      // row by row from the top, each row left to right
  int32_t cellWidth = 0, cellHeight = 0;
  // The split the cells were cut with: the one asked for, or 1 x 1 when it
  // was larger than the image.
  int32_t cellsAcross = 0, cellsDown = 0;
  bool operator==(const PictureImageEntry&) const = default;
};

struct PictureImageCache {
  std::vector<PictureImageEntry> entries;  // in load order; lookups from the front
};

// The split a window picture's frame image is cut with: nine cells.
constexpr int32_t kWindowPictureSplit = 3;

// Attaches the entry of (file name, split) to the picture, loading and
// cutting the file first when there is none: the picture takes the image,
// the cells, their size (the old size kept as the previous one) and the
// split used as its size X and Y. A file that cannot be read or decoded is
// reported in a message box (none for an empty name or "<<ERROR>>"), adds
// no entry and gives false, the picture unchanged. A split larger than the
// image shows a banner and cuts the image whole.
bool PictureControl(PictureImageCache& cache, Picture& picture, const std::string& fileName, int32_t splitX,
                    int32_t splitY);

// Attaches the picture's own file again with the split it shows (a window
// picture its frame split, keeping its window size). As PictureControl.
bool ReattachPictureImage(PictureImageCache& cache, Picture& picture);

// After a device loss: every entry decoded again from its file and cut as
// before, then every picture of the list that names a file attached again
// (a window picture keeping its window size). A file that can no longer be
// read or decoded is reported and ends the restore there: later entries
// and the pictures keep their handles.
void RePictureControl(PictureImageCache& cache, PictureList& list);

// Frees every entry of the file, whatever its split, unless a picture of
// users still shows it; the picture of the number does not count unless
// include is set. An empty name frees nothing.
void ReleasePictureImage(PictureImageCache& cache, const PictureList& users, const std::string& fileName, bool include,
                         int32_t number);

// Frees every entry.
void PurgePictureImages(PictureImageCache& cache);
