// The cache of the images that maps and characters draw (character sheets,
// tileset chips and autotiles, panoramas and fogs): each file under the data
// folder is read once through the library's files, decoded into a graph and
// cut into cells that are sub-graphs of it. A second, uncached loader serves
// the images that their owners keep themselves (icons, window skins and
// cursors).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct GraphicCache {
  // File name (relative to the data folder) to slot; slots are numbered in
  // load order from 0 and reused only after the whole cache is released.
  std::map<std::string, int32_t> slots;
  // Per slot: entry 0 the whole image, then the cells row by row.
  std::vector<std::vector<int32_t>> handles;
  // Per slot: cells across and down.
  std::vector<int32_t> splitX, splitY;
};

// Loads and cuts the image unless the name is cached already (or empty):
// true then. With mode 1 the splits are a cell width and height in pixels,
// else cell counts. Every cut has at least one cell each way and cells at
// least one pixel wide and high. A file that is missing or does not decode
// is reported in a message box and gives false; the name is not entered,
// so a later call tries again.
bool LoadGraphic(GraphicCache& cache, const std::string& name, int32_t splitX, int32_t splitY, int32_t mode);
// Reads every cached file again (in name order) and cuts it as before. A
// file that fails is reported and ends the reload with false; it and the
// entries after it keep their graphs.
bool ReLoadGraphic(GraphicCache& cache);
// Frees every graph and empties the cache; true.
bool ReleaseAllGraphics(GraphicCache& cache);

// The slot of a cached name, -1 when it is not cached.
int32_t GraphicSlot(const GraphicCache& cache, const std::string& name);
// Cell n (from 0) of a slot, or its whole image for n = -1; -1 when the slot
// or the cell does not exist.
int32_t GraphicCell(const GraphicCache& cache, int32_t slot, int32_t n);

// Loads the image whole, uncached: its graph, or -1 for an empty name or a
// file that is missing or does not decode (reported unless quiet). With a
// cell list and more than one cell asked for (counts), the list becomes the
// whole image followed by its cells; otherwise the list is left unchanged.
int32_t LoadGraphicSP(const std::string& name, int32_t splitX, int32_t splitY, std::vector<int32_t>* cells, bool quiet);
