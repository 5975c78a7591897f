// Bringing the graphs back after the display surfaces were lost: the
// surfaces and the display object made again, and every graph's pixels
// reloaded by the restore handler (the game's, or the built-in reload from
// the files the graphs were loaded from).
#include "engine/core/library/log.h"
#include "engine/core/library/system_record.h"
#include "engine/core/window/main_window.h"
#include "engine/core/window/window_links.h"
#include "engine/graphics/direct3d/device3d.h"
#include "engine/graphics/direct3d/surface3d.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/display/mask_screen.h"
#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/draw/draw_entries.h"
#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphics_system.h"
#include "engine/graphics/graphs/graph_loading.h"
#include "engine/graphics/graphs/graph_loading_texts.h"
#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/movie/movie.h"
#include "engine/graphics/surfaces/surface2d.h"
#include "engine/graphics/text/default_font.h"
#include "platform/files/files.h"

#include <string>

namespace {

// The decode of one file that consecutive graphs of the reload share.
struct HeldDecode {
  std::string fileName, folder;
  int mirroredLoad = 0;
  GraphImage image{}, alpha{};
  int pair = -1;  // LoadImagePair's result; -1 while nothing is held

  bool Serves(const GraphRecord& graph) const {
    return pair >= 0 && fileName == GraphFileName(graph) && folder == GraphFolder(graph) &&
           mirroredLoad == graph.mirroredLoad;
  }
  void Release() {
    FreeGraphImage(&image);
    FreeGraphImage(&alpha);
    pair = -1;
  }
  // Decodes the graph's file in its folder; false when the folder cannot be
  // made current or the file no longer decodes.
  bool Decode(const GraphRecord& graph) {
    Release();
    fileName = GraphFileName(graph);
    folder = GraphFolder(graph);
    mirroredLoad = graph.mirroredLoad;
    if (CurrentFolderName() != folder && !SetCurrentDirectoryA(folder.c_str())) return false;
    pair = LoadImagePair(fileName.c_str(), nullptr, 0, nullptr, 0, 0, &image, &alpha, mirroredLoad);
    return pair >= 0;
  }
};

bool IsFullScreenRunning() { return !IsWindowModeSet() && GetSystemRecord().run.running; }

// Activation of the main window: lost surfaces are restored; an active full
// screen that finds pixels lost is rebuilt and reloaded.
void RestoreOnActivation(int minimized) {
  if (IsDirectDrawUsed() && !ScreenDevice.objectCreated) return;
  const int lost = RestoreAllSurfaces2D();
  RestoreAllTextures3D();
  if (IsFullScreenRunning() && !minimized && (lost != 0 || GraphicsState.inactive)) {
    GraphicsState.inactive = 0;
    RestoreGraphicsAfterDeviceLoss();
  } else {
    ResumeAllGraphMovies();
  }
}

// The end of the wait while inactive: every graph's lost surfaces restored.
void RestoreAfterInactiveWait() {
  if (!GraphicsStarted || (IsDirectDrawUsed() && !ScreenDevice.objectCreated)) return;
  for (int slot = 0; slot < GraphTableHighWater(); ++slot) {
    if (const GraphRecord* graph = GraphAtSlot(slot)) RestoreGraphSurfaces(graph->handle);
  }
}

// A display change in window mode: followed by a rebuild unless the screen
// cannot be shown any more (24 bits, down to 8 bits, a desktop smaller than
// the screen) or no game handler would reload the graphs.
int FollowDisplayChange(int colourBits, int width, int height) {
  int screenWidth, screenHeight;
  QueryScreenSize(&screenWidth, &screenHeight);
  if (colourBits == ScreenDevice.colorBits && width == screenWidth && height == screenHeight) return 0;
  if (!HasGraphRestoreHandler() || colourBits == 24 || (colourBits == 8 && ScreenDevice.colorBits != 8) ||
      width < screenWidth || height < screenHeight) {
    return -1;
  }
  ReleaseAllMovieStreams();
  LogScreenColorFormat();
  RestoreGraphicsAfterDeviceLoss();
  ResumeAllGraphMovies();
  return 0;
}

}  // namespace

int MarkAllGraphsForRestore() {
  int marked = 0;
  for (int slot = 0; slot < GraphTableHighWater(); ++slot) {
    if (GraphRecord* graph = GraphAtSlot(slot)) {
      graph->needsRestore = 1;
      ++marked;
    }
  }
  const GraphRestoreHandler handler = GetGraphRestoreHandler();
  (handler != nullptr ? handler : ReloadAllGraphsFromFiles)(marked);
  // Fonts are made again in their slots: their handles stay valid.
  RecreateAllFonts();
  return marked;
}

int RestoreAllGraphsNow() {
  ReloadAllGraphsFromFiles(0);
  return 0;
}

void ReloadAllGraphsFromFiles(int) {
  WriteLogText(kMsgRestoringGraphs);
  const std::string keptFolder = CurrentFolderName();
  HeldDecode held;
  for (int slot = 0; slot < GraphTableHighWater(); ++slot) {
    GraphRecord* graph = GraphAtSlot(slot);
    if (graph == nullptr || !graph->needsRestore) continue;
    graph->needsRestore = 0;
    if (graph->fileName == nullptr) continue;
    if (!held.Serves(*graph) && !held.Decode(*graph)) continue;
    // Graphs derived from one image each take their own rectangle of it.
    LoadImageIntoGraph(held.image, held.pair == 0 ? &held.alpha : nullptr, graph->sourceX, graph->sourceY,
                       graph->handle, held.fileName.c_str(), held.mirroredLoad);
  }
  held.Release();
  if (CurrentFolderName() != keptFolder) SetCurrentDirectoryA(keptFolder.c_str());
}

int RestoreGraphSurfaces(int handle) {
  const GraphRecord* graph = LookupGraph(handle);
  if (graph == nullptr) return -1;
  if (GraphicsState.inactive) return 0;
  return graph->format.texture ? RestoreGraphTextures3D(graph) : RestoreGraphSurfaces2D(graph);
}

int RestoreGraphicsAfterDeviceLoss() {
  ReleaseDirect3DObject();
  ReleaseMaskScreen();
  ReleaseMainSurfaces();
  ReleaseAllSurface2DPixels();
  ReleaseClipper();
  if (GetGdiSurfaceMode()) {
    ReapplyDisplayMode();
    RecreateAllSurface2DPixels();
    RecreateClipper();
  } else {
    ReleaseDirectDrawObject();
    RecreateDirectDrawObject();
  }
  CreateMainSurfaces();
  RecreateScreenPalette();
  SelectDrawTarget(GraphicsState.drawScreen, GraphicsState.drawScreen);
  AcquireDirect3DObject();
  EraseDrawScreen();
  PresentFrame();
  MarkAllGraphsForRestore();
  RecreateMaskScreen();
  ReopenAllMovies();
  DecreaseLogIndent();
  return 0;
}

void RegisterGraphicsRestoreLinks() {
  WindowPumpParts links = WindowPumpLinks.Get();
  links.activated = RestoreOnActivation;
  links.restoreAfterInactive = RestoreAfterInactiveWait;
  links.followDisplayChange = FollowDisplayChange;
  WindowPumpLinks.Set(links);
}
