// The graph table: creation, lookup, counting and deletion of graphs, and
// graph management start-up and end.
#include "engine/core/library/heap.h"
#include "engine/core/library/library_handle.h"
#include "engine/core/library/library_start.h"
#include "engine/core/library/log.h"
#include "engine/graphics/direct3d/surface3d.h"
#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphics_texts.h"
#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/images/image_record.h"
#include "engine/graphics/movie/movie.h"
#include "engine/graphics/surfaces/surface2d.h"

#include <cstring>

namespace {

LibraryHandleTable<GraphRecord>& Graphs() { return GraphTable(); }

// Just the low eight bits survive the cast: 32 stays 32, while 256 would become 0.
uint8_t Byte(int value) { return static_cast<uint8_t>(value); }

// Combines the caller's request with the current GraphicsState options. The result starts zeroed,
// so a field that a branch does not set stays 0: a texture keeps paletteSource 0 whatever was
// asked.
GraphFormatBytes DecideFormat(int textureAllowed, int alphaChannel, int paletteSource) {
  const GraphicsStateRecord& s = GraphicsState;
  GraphFormatBytes f{};
  // One missing condition is enough to make the graph a 2D surface, and a surface takes its depth
  // by the other rule below.
  f.texture = textureAllowed && s.use3D && Direct3DState.object != nullptr && !IsSoftwareImageMode();
  // Drawable graphs take their alpha from drawableAlpha and ignore the alphaChannel argument.
  if (s.drawableGraphs == 1) {
    f.alphaTest = 0;
    f.drawValid = 1;
    f.alphaChannel = s.drawableAlpha == 1;
    f.blendImage = 0;
  } else {
    f.alphaChannel = alphaChannel ? 1 : 0;
    f.drawValid = 0;
    f.alphaTest = Byte(s.alphaTestOption);
    f.blendImage = Byte(s.blendImageOption);
  }
  if (f.texture) {
    f.colorBitDepth = Byte(s.colorDepthOption != 0 ? s.colorDepthOption
                           : alphaChannel == 1     ? 32
                                                   : GetScreenColorBits());
    f.systemMemory = 0;
    // Comes last because it overrides the choices above: with drawableGraphs at 1 and a depth
    // option of 16, a texture still ends as 32 bits with alpha and drawValid 0.
    if (s.blendImageOption == 1) {
      f.colorBitDepth = 32;
      f.alphaTest = 0;
      f.alphaChannel = 1;
      f.drawValid = 0;
    }
  } else {
    // A surface follows the depth option just when DirectDraw is in use; otherwise it has the
    // screen's depth.
    f.colorBitDepth = Byte(s.colorDepthOption == 0 || !IsDirectDrawUsed() ? GetScreenColorBits() : s.colorDepthOption);
    f.systemMemory = Byte(s.systemMemoryOption);
    f.paletteSource = paletteSource ? 1 : 0;
  }
  return f;
}

}  // namespace

// Reserves a slot and a record without making pixels. While the graphics are inactive it returns 0
// and leaves *out null, so a caller recognises that case by the null record and not by a negative
// handle.
int AllocGraphRecord(int width, int height, int textureAllowed, int alphaChannel, int paletteSource,
                     GraphRecord** out) {
  if (out != nullptr) *out = nullptr;
  if (GraphicsState.inactive) return 0;
  auto& table = Graphs();
  const int slot = table.FindFreeSlot();
  if (slot < 0) EndWithError(kMsgGraphTableFull);
  auto* graph = static_cast<GraphRecord*>(AllocZeroedMemory(sizeof(GraphRecord), __FILE__, __LINE__));
  if (graph == nullptr) EndWithError(kMsgNoMemory);
  graph->format = DecideFormat(textureAllowed, alphaChannel, paletteSource);
  graph->width = width;
  graph->height = height;
  // The zeroed block already gives null pointers and cleared flags, but 0 would count as a movie
  // in FreeGraph, which tests for movie >= 0.
  graph->movie = -1;
  graph->blendImageOption = GraphicsState.blendImageOption;
  graph->handle = table.Occupy(slot, graph, &graph->check);
  if (out != nullptr) *out = graph;
  return graph->handle;
}

int CreateGraphWithImage(int width, int height, int textureAllowed, int alphaChannel, int paletteSource) {
  if (width < 0 || height < 0) return WriteLogText(kMsgGraphCreateFailed);
  GraphRecord* graph;
  const int handle = AllocGraphRecord(width, height, textureAllowed, alphaChannel, paletteSource, &graph);
  // No record was made because the graphics are inactive; the 0 is passed on as it came.
  if (graph == nullptr) return handle;
  const int made = graph->format.texture ? CreateTextureGraph(graph) : CreateSurface2DForGraph(graph);
  if (made != 0) {
    WriteLogText(kMsgGraphCreateFailed);
    // The record already occupies its slot, so a failed texture or surface is undone through
    // FreeGraph, which also vacates the slot.
    FreeGraph(handle, 0);
    return -1;
  }
  return handle;
}

int CreateBlankGraph(int width, int height, int only2D) {
  return CreateGraphWithImage(width, height, only2D ? 0 : 1, GraphicsState.alphaDefault, 0);
}

// Returns -1 for an unknown handle and 0 while inactive, in which case nothing is freed and the
// handle stays in the table.
int FreeGraph(int handle, int logFlag) {
  GraphRecord* graph = Graphs().Find(handle);
  if (graph == nullptr) return -1;
  if (GraphicsState.inactive) return 0;
  if (graph->movie >= 0) CloseMovie(handle);
  if (graph->format.texture) {
    DeleteGraphTextures3D(graph);
  } else {
    FreeGraphSurfaces2D(graph);
  }
  // The file name has to be logged before SetGraphSource below frees it.
  if (logFlag) WriteLogFormat(kMsgGraphDeleted, GraphFileName(*graph));
  if (graph->ownedBuffer != nullptr) FreeMemory(graph->ownedBuffer);
  SetGraphSource(graph, nullptr, nullptr);
  Graphs().Vacate(LibraryHandleSlot(handle));
  // The owner's flag is reached through the record, so it is set before the record's memory goes.
  if (graph->deletedFlag != nullptr) *graph->deletedFlag = 1;
  FreeMemory(graph);
  return 0;
}

void FreeAllGraphs(int logFlag) {
  if (!GraphicsStarted || GraphicsState.inactive) return;
  auto& table = Graphs();
  // The high-water mark is read once, before the first deletion, so vacating slots during the loop
  // does not change the range walked.
  for (int slot = table.HighWater() - 1; slot >= 0; --slot) {
    const GraphRecord* graph = table.At(slot);
    if (graph != nullptr) FreeGraph(graph->handle, logFlag);
  }
}

int CountGraphs() { return Graphs().Count(); }

// For the two screen handles both pointers go on to QueryScreenSize; for a graph either may be
// null when that size is not wanted.
int QueryGraphSize(int handle, int* width, int* height) {
  if (handle == kFrontScreen || handle == kBackScreen) {
    QueryScreenSize(width, height);
    return 0;
  }
  const GraphRecord* graph = Graphs().Find(handle);
  if (graph == nullptr) return -1;
  if (width) *width = graph->width;
  if (height) *height = graph->height;
  return 0;
}

// The flag is cleared here and set to 1 by FreeGraph, so its memory must outlive the graph unless
// null is registered first. A graph holds one such pointer, and a later call replaces it.
int SetGraphDeletedFlagPointer(int handle, int32_t* flag) {
  GraphRecord* graph = Graphs().Find(handle);
  if (graph == nullptr) return -1;
  graph->deletedFlag = flag;
  if (flag != nullptr) *flag = 0;
  return 0;
}

const char* GraphFileName(const GraphRecord& graph) { return graph.fileName ? graph.fileName : ""; }
const char* GraphFolder(const GraphRecord& graph) { return graph.folder ? graph.folder : ""; }

// Name and folder share one block, the folder right behind the name's terminator: "a.png" with
// "img" takes 6 + 4 bytes and the folder starts at byte 6. A null or empty name clears both, and
// so does a failed allocation.
void SetGraphSource(GraphRecord* graph, const char* fileName, const char* folder) {
  // The new block is made before the old one goes: the texts given may be
  // the graph's own.
  char* block = nullptr;
  if (fileName != nullptr && fileName[0] != '\0') {
    if (folder == nullptr) folder = "";
    const size_t nameSize = std::strlen(fileName) + 1, folderSize = std::strlen(folder) + 1;
    block = static_cast<char*>(AllocMemory(nameSize + folderSize, __FILE__, __LINE__));
    if (block != nullptr) {
      std::memcpy(block, fileName, nameSize);
      std::memcpy(block + nameSize, folder, folderSize);
    }
  }
  // Freeing the name frees the folder too, because folder points into the same block.
  if (graph->fileName != nullptr) FreeMemory(graph->fileName);
  graph->fileName = block;
  graph->folder = block != nullptr ? block + std::strlen(block) + 1 : nullptr;
}

int GraphTableHighWater() { return Graphs().HighWater(); }

// A slot below the high-water mark can be empty, so loops over the table test the result for null.
GraphRecord* GraphAtSlot(int slot) { return Graphs().At(slot); }

void ClearGraphTables() {
  auto& table = Graphs();
  for (int slot = table.HighWater() - 1; slot >= 0; --slot) {
    const GraphRecord* graph = table.At(slot);
    if (graph != nullptr) FreeGraph(graph->handle, 0);
  }
  // The graphs go first, since FreeGraph still needs their records to release textures and
  // surfaces; the tables behind them are emptied afterwards.
  table.Clear();
  DeleteAllSurfaces3D();
  FreeAllSurfaces2D();
  ClearImageRecords();
}
