/*
 * Loads image files as graphs, cuts them into cells and hands them out by slot and cell number.
 * LoadGraphic and LoadGraphicSP follow the same path: decode the whole file, measure it, fit the
 * cell counts to its size and derive the sub-graphs. The cache keeps a name-to-slot map and three
 * lists indexed by slot, which have to grow together. ReLoadGraphic swaps the graphs in place and
 * keeps the slot numbers, so handles fetched earlier through GraphicCell are out of date after it.
 */
#include "game/data/screen/graphic_cache.h"

#include "engine/core/api.h"
#include "game/data/files/data_file_buffer.h"
#include "game/data/files/data_file_io.h"
#include "game/data/records/game_text.h"
#include "platform/hooks.h"

#include <algorithm>

namespace {

// "■LoadGraphic error:ファイル %s が見つかりません\n"
constexpr char kLoadFailedFormat[] =
    "\x81\xA1LoadGraphic error:\x83t\x83@\x83"
    "C\x83\x8B %s \x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC"
    "\x82\xB9\x82\xF1\n";
// "■ReLoadGraphic error:ファイル %s が見つかりません\n%s"
constexpr char kReloadFailedFormat[] =
    "\x81\xA1ReLoadGraphic error:\x83t\x83@\x83"
    "C\x83\x8B %s \x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC"
    "\x82\xB9\x82\xF1\n%s";
// "■LoadGraphicSP error:ファイル %s (分割 %d,%d)が見つかりません\n"
constexpr char kLoadSpFailedFormat[] =
    "\x81\xA1LoadGraphicSP error:\x83t\x83@\x83"
    "C\x83\x8B %s (\x95\xAA\x8A\x84 %d,%d)\x82\xAA\x8C\xA9\x82\xC2"
    "\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\n";

std::string DataPath(const std::string& name) { return "Data\\" + name; }

void Report(const std::string& text) { MessageBoxA(nullptr, text.c_str(), kFileReadErrorCaption, MB_OKCANCEL); }

// The file decoded into a graph, or -1 when it cannot be read or decoded.
int32_t DecodeImageFile(const std::string& path) {
  DataFileBuffer file;
  if (!ReadWholeDataFile(path.c_str(), file) || file.buffer.empty()) return -1;
  return ApiDecodeGraphFromMemory(file.buffer.data(), static_cast<int>(file.buffer.size()), nullptr, 0, 1, 0);
}

struct Size {
  int width = 0, height = 0;
};

Size GraphSize(int32_t graph) {
  Size size;
  ApiQueryGraphSize(graph, &size.width, &size.height);
  return size;
}

// Cells along one side: at least one, and no more than the side has pixels,
// so every cell is at least one pixel long.
int32_t CellCount(int32_t count, int side) { return std::max(1, std::min(count, std::max(side, 1))); }

// Cells along one side for a cell length in pixels; none that fits makes one.
int32_t CellsOfLength(int32_t length, int side) { return length > 0 ? side / length : 1; }

// The whole image followed by its cells, row by row.
std::vector<int32_t> CutIntoCells(int32_t whole, Size size, int32_t across, int32_t down) {
  std::vector<int32_t> list{whole};
  // Integer division leaves spare pixels out: 100 pixels cut into 3 gives cells of 33, and the
  // last pixel belongs to none. Both counts must be at least 1, which CellCount ensures.
  const int cellWidth = size.width / across, cellHeight = size.height / down;
  list.reserve(static_cast<size_t>(across) * static_cast<size_t>(down) + 1);
  for (int32_t row = 0; row < down; ++row) {
    for (int32_t column = 0; column < across; ++column) {
      list.push_back(ApiDeriveSubGraph(column * cellWidth, row * cellHeight, cellWidth, cellHeight, whole));
    }
  }
  return list;
}

void FreeGraphs(const std::vector<int32_t>& graphs) {
  for (int32_t graph : graphs) ApiFreeGraph(graph, 0);
}

}  // namespace

bool LoadGraphic(GraphicCache& cache, const std::string& name, int32_t splitX, int32_t splitY, int32_t mode) {
  // A cached name returns before the splits are looked at, so the first load's cutting stays until
  // the cache is released.
  if (name.empty() || cache.slots.contains(name)) return true;
  const std::string path = DataPath(name);
  const int32_t whole = DecodeImageFile(path);
  if (whole == -1) {
    Report(FormatGameText(kLoadFailedFormat, path.c_str()));
    return false;
  }
  const Size size = GraphSize(whole);
  // An image 100 wide with cell length 32 becomes 3 cells; a length of 200 gives 0 here, which
  // CellCount then raises to 1.
  if (mode == 1) {
    splitX = CellsOfLength(splitX, size.width);
    splitY = CellsOfLength(splitY, size.height);
  }
  splitX = CellCount(splitX, size.width);
  splitY = CellCount(splitY, size.height);
  cache.slots.emplace(name, static_cast<int32_t>(cache.handles.size()));
  // Counts are stored, not the pixel lengths of mode 1: an image 96 wide cut at 32 keeps 3, and if
  // it is 192 wide on reload its cells become 64 wide.
  cache.splitX.push_back(splitX);
  cache.splitY.push_back(splitY);
  cache.handles.push_back(CutIntoCells(whole, size, splitX, splitY));
  return true;
}

bool ReLoadGraphic(GraphicCache& cache) {
  for (const auto& [name, slot] : cache.slots) {
    const std::string path = DataPath(name);
    const int32_t whole = DecodeImageFile(path);
    if (whole == -1) {
      Report(FormatGameText(kReloadFailedFormat, path.c_str(), name.c_str()));
      return false;
    }
    auto& list = cache.handles[static_cast<size_t>(slot)];
    // The old graphs go only once the new file has decoded, so a failure above leaves this entry
    // as it was; entries earlier in name order have been replaced by then.
    FreeGraphs(list);
    const Size size = GraphSize(whole);
    // The stored counts were cut to the old image; a changed file is cut
    // to its own size.
    list = CutIntoCells(whole, size, CellCount(cache.splitX[static_cast<size_t>(slot)], size.width),
                        CellCount(cache.splitY[static_cast<size_t>(slot)], size.height));
  }
  return true;
}

bool ReleaseAllGraphics(GraphicCache& cache) {
  for (const auto& list : cache.handles) FreeGraphs(list);
  cache = GraphicCache{};
  return true;
}

int32_t GraphicSlot(const GraphicCache& cache, const std::string& name) {
  const auto found = cache.slots.find(name);
  return found == cache.slots.end() ? -1 : found->second;
}

int32_t GraphicCell(const GraphicCache& cache, int32_t slot, int32_t n) {
  if (slot < 0 || static_cast<size_t>(slot) >= cache.handles.size()) return -1;
  const auto& list = cache.handles[static_cast<size_t>(slot)];
  // Entry 0 is the whole image, so cell n sits at n + 1. Widening first keeps n = 2147483647 from
  // overflowing; it then fails the range check.
  const int64_t at = static_cast<int64_t>(n) + 1;
  return at >= 0 && at < static_cast<int64_t>(list.size()) ? list[static_cast<size_t>(at)] : -1;
}

int32_t LoadGraphicSP(const std::string& name, int32_t splitX, int32_t splitY, std::vector<int32_t>* cells,
                      bool quiet) {
  if (name.empty()) return -1;
  const std::string path = DataPath(name);
  const int32_t whole = DecodeImageFile(path);
  if (whole == -1) {
    if (!quiet) Report(FormatGameText(kLoadSpFailedFormat, path.c_str(), splitX, splitY));
    return -1;
  }
  if (cells != nullptr && (splitX > 1 || splitY > 1)) {
    const Size size = GraphSize(whole);
    *cells = CutIntoCells(whole, size, CellCount(splitX, size.width), CellCount(splitY, size.height));
  }
  // The same graph is entry 0 of a list filled above, so the two must not be freed as separate
  // graphs. The cache records neither, and ReleaseAllGraphics does not free them.
  return whole;
}
