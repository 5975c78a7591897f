/*
 * Loads picture files, cuts them into cells and shares the results between pictures through a
 * cache. PictureControl finds or makes an entry and copies its handles into the picture, while the
 * entry remains the owner of the graphs. Freeing an entry therefore has to be matched with the
 * pictures that hold copies: ReleasePictureImage looks for users first, and RePictureControl
 * attaches the pictures again after replacing the graphs.
 */
#include "game/display/picture_image_cache.h"

#include "engine/core/api.h"
#include "game/data/files/data_file_io.h"
#include "game/data/records/game_text.h"
#include "game/data/screen/error_banner.h"
#include "game/display/picture_list.h"
#include "platform/hooks.h"

#include <algorithm>

namespace {

// "■PictureControl error:ファイル %s が見つかりません\n"
constexpr char kAttachFailedFormat[] =
    "\x81\xA1PictureControl error:\x83t\x83@\x83"
    "C\x83\x8B %s \x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC"
    "\x82\xB9\x82\xF1\n";
// "■RePictureControl error:ファイル %s が見つかりません\n"
constexpr char kRestoreFailedFormat[] =
    "\x81\xA1RePictureControl error:\x83t\x83@\x83"
    "C\x83\x8B %s \x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC"
    "\x82\xB9\x82\xF1\n";
// "分割数が画像サイズより大きすぎます！ 横%d分割 縦%d分割  サイズX=%d Y=%d"
constexpr char kSplitTooLargeFormat[] =
    "\x95\xAA\x8A\x84\x90\x94\x82\xAA\x89\xE6\x91\x9C\x83T\x83"
    "C\x83Y\x82\xE6\x82\xE8\x91\xE5\x82\xAB\x82\xB7"
    "\x82\xAC\x82\xDC\x82\xB7\x81I \x89\xA1%d\x95\xAA\x8A\x84 \x8F"
    "c%d\x95\xAA\x8A\x84  \x83T\x83"
    "C\x83YX=%d Y=%d";

std::string DataPath(const std::string& fileName) { return "Data\\" + fileName; }

// The message box of a file that cannot be read; none for an empty name or
// the text of a value that was no text.
void ReportUnreadable(const char* format, const std::string& fileName) {
  if (fileName.empty() || fileName == kErrorText) return;
  MessageBoxA(nullptr, FormatGameText(format, DataPath(fileName).c_str()).c_str(), kFileReadErrorCaption, MB_OKCANCEL);
}

// The file read whole and decoded from memory: its graph, or -1 when it
// cannot be read or is no image the decoders know (either is a file that
// cannot be shown).
int32_t DecodePictureFile(const std::string& fileName) {
  DataFileBuffer file;
  if (!ReadWholeDataFile(DataPath(fileName).c_str(), file)) return -1;
  return ApiDecodeGraphFromMemory(file.buffer.data(), static_cast<int>(file.buffer.size()), nullptr, 0, 1, 0);
}

// The entry still holds the freed handles afterwards, so the caller must replace them or drop the
// entry at once.
void FreeEntryGraphs(const PictureImageEntry& entry) {
  ApiFreeGraph(entry.image, 0);
  for (int32_t cell : entry.cells) ApiFreeGraph(cell, 0);
}

// Cuts the entry's image into its cells. With the size check a split
// larger than the image shows the banner and cuts it whole; without it the
// split used before is kept.
void CutEntry(PictureImageEntry& entry, bool sizeCheck) {
  int width = 0, height = 0;
  ApiQueryGraphSize(entry.image, &width, &height);
  if (sizeCheck) {
    entry.cellsAcross = entry.splitX;
    entry.cellsDown = entry.splitY;
    if (entry.splitX > width || entry.splitY > height) {
      ShowErrorBanner(FormatGameText(kSplitTooLargeFormat, entry.splitX, entry.splitY, width, height),
                      FormatErrorLocation(), "");
      // Only the split used changes. splitX and splitY stay as asked, so the same request finds
      // this entry next time and does not show the banner again.
      entry.cellsAcross = entry.cellsDown = 1;
    }
    // A 640 x 480 image split 4 x 3 gives cells of 160 x 160. std::max keeps a split of 0 from
    // dividing by zero; the loops below then cut no cells.
    entry.cellWidth = width / std::max(entry.cellsAcross, 1);
    entry.cellHeight = height / std::max(entry.cellsDown, 1);
  }
  entry.cells.clear();
  const int32_t across = entry.cellsAcross, down = entry.cellsDown;
  for (int32_t row = 0; row < down; ++row) {
    for (int32_t column = 0; column < across; ++column) {
      // Sizes are whole numbers: a width of 100 cut in 3 gives cells of 33 starting at 0, 33 and
      // 66, and the last pixel column belongs to none.
      entry.cells.push_back(ApiDeriveSubGraph(column * (width / across), row * (height / down), width / across,
                                              height / down, entry.image));
    }
  }
}

// Saves the old cell size before overwriting it, as a transition is placed from the previous size
// towards the new one. The size fields receive the grid, which ReattachPictureImage undoes for a
// window picture.
void Attach(Picture& picture, const PictureImageEntry& entry) {
  picture.image = entry.image;
  picture.cells = entry.cells;
  picture.previousCellWidth = picture.cellWidth;
  picture.previousCellHeight = picture.cellHeight;
  picture.cellWidth = entry.cellWidth;
  picture.cellHeight = entry.cellHeight;
  picture.sizeX = entry.cellsAcross;
  picture.sizeY = entry.cellsDown;
}

}  // namespace

bool PictureControl(PictureImageCache& cache, Picture& picture, const std::string& fileName, int32_t splitX,
                    int32_t splitY) {
  auto found = std::find_if(cache.entries.begin(), cache.entries.end(), [&](const PictureImageEntry& e) {
    // The same file with another split is a separate entry with its own decoded image.
    return e.fileName == fileName && e.splitX == splitX && e.splitY == splitY;
  });
  if (found == cache.entries.end()) {
    // Decoding comes before the entry is added, so a failure leaves no half-made entry behind.
    const int32_t image = DecodePictureFile(fileName);
    if (image == -1) {
      ReportUnreadable(kAttachFailedFormat, fileName);
      return false;
    }
    PictureImageEntry& entry = cache.entries.emplace_back();
    entry.fileName = fileName;
    entry.splitX = splitX;
    entry.splitY = splitY;
    entry.image = image;
    CutEntry(entry, true);
    // Adding the entry may have moved the vector's storage, so the iterator is taken anew.
    found = cache.entries.end() - 1;
  }
  Attach(picture, *found);
  return true;
}

bool ReattachPictureImage(PictureImageCache& cache, Picture& picture) {
  if (!picture.windowPicture) {
    // Looks up the split shown, so an image that fell back to 1 x 1 is sought as 1 x 1 and not
    // under the split first asked for.
    return PictureControl(cache, picture, picture.currentFileName, picture.sizeX, picture.sizeY);
  }
  // Attach writes the 3 x 3 grid into the size fields, so the window's size is saved here and put
  // back.
  const int32_t width = picture.sizeX, height = picture.sizeY;
  const bool attached =
      PictureControl(cache, picture, picture.currentFileName, kWindowPictureSplit, kWindowPictureSplit);
  picture.sizeX = width;
  picture.sizeY = height;
  return attached;
}

void RePictureControl(PictureImageCache& cache, PictureList& list) {
  // This loop ends before any picture is attached, since PictureControl may add an entry and so
  // invalidate the loop's iterators.
  for (PictureImageEntry& entry : cache.entries) {
    const int32_t image = DecodePictureFile(entry.fileName);
    if (image == -1) {
      ReportUnreadable(kRestoreFailedFormat, entry.fileName);
      return;
    }
    // Freed only once the new image is decoded, so an entry whose file fails keeps its old
    // handles.
    FreeEntryGraphs(entry);
    entry.image = image;
    CutEntry(entry, false);
  }
  // Until this step the pictures still hold copies of the freed handles.
  for (Picture& picture : list.pictures) {
    if (!picture.currentFileName.empty()) ReattachPictureImage(cache, picture);
  }
}

void ReleasePictureImage(PictureImageCache& cache, const PictureList& users, const std::string& fileName, bool include,
                         int32_t number) {
  if (fileName.empty()) return;
  for (const Picture& picture : users.pictures) {
    // With include false a picture can let go of a file that it still names.
    if (!include && picture.number == number) continue;
    if (picture.currentFileName == fileName) return;
  }
  // std::erase_if calls the predicate exactly once for each entry, so freeing inside it never
  // frees a graph twice.
  std::erase_if(cache.entries, [&](const PictureImageEntry& entry) {
    if (entry.fileName != fileName) return false;
    FreeEntryGraphs(entry);
    return true;
  });
}

// Does not look for users, so pictures that hold copies must be dropped or attached again;
// ClearPictureList empties its list first.
void PurgePictureImages(PictureImageCache& cache) {
  for (const PictureImageEntry& entry : cache.entries) FreeEntryGraphs(entry);
  cache.entries.clear();
}
