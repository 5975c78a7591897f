// The graphics steps of the library's start-up and end.
#include "engine/graphics/library_graphics.h"

#include "engine/core/library/library_links.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/draw/draw_entries.h"
#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphics_system.h"
#include "engine/graphics/graphs/graph_image.h"
#include "engine/graphics/graphs/graph_loading.h"
#include "engine/graphics/graphs/graph_record.h"

namespace {

constexpr int kBlackSide = 256;

// A black graph built from a 24-bit image; -1 when it cannot be made.
int BuildBlackGraph() {
  // The image is only a source: it is freed once the build has run, whether that gave a graph or
  // failed.
  GraphImage image{};
  if (AllocGraphImage24(kBlackSide, kBlackSide, &image) != 0) return -1;
  FillGraphImage(&image, 0, 0, 0, 255);
  const int graph = BuildGraphFromImage(&image);
  FreeGraphImage(&image);
  return graph;
}

void ChooseDrawModeBeforeStart() {
  if (IsDirect3DDisabled()) SetSoftwareRenderFlag(0);
}

// Either sign is enough, so a start-up that got no further than the DirectDraw object is ended
// too.
void EndDeviceWhenStarted() {
  if (GraphicsStarted || GetDirectDrawObject()) EndGraphicsDevice();
}

}  // namespace

void BlackenScreensAtStart() {
  // A drawable graph selected as target once, then the screens again.
  const int drawable = GraphicsState.drawableGraphs;
  // The flag is a shared setting: it is saved above and put back as soon as the one target exists,
  // or graphs made later would be created under it too.
  SetCreateDrawableGraphs(1);
  const int target = CreateBlankGraph(kBlackSide, kBlackSide, 0);
  SetCreateDrawableGraphs(drawable);
  SelectDrawScreen(target);
  SelectDrawScreen(kFrontScreen);
  // Freed only after the front screen has replaced it as the draw target.
  FreeGraph(target, 0);
  SelectDrawScreen(kBackScreen);

  // The graphs are black, the transparent colour: they are drawn opaque.
  const int black = BuildBlackGraph();
  SetBlendModeAndParam(3, 128);
  DrawGraphAtPoint(0, 0, black, 0);
  SelectDrawScreen(kFrontScreen);
  SetBlendModeAndParam(0, 0);
  DrawGraphAtPoint(0, 0, black, 0);
  FreeGraph(black, 0);

  // The unstretched graph covers just 256 x 256 pixels from the corner. On a 640 x 480 screen the
  // rest needs this second graph, stretched to the full size and drawn to the front screen, which
  // is still selected.
  int width, height;
  QueryScreenSize(&width, &height);
  const int stretched = BuildBlackGraph();
  DrawGraphStretched(0, 0, width, height, stretched, 0);
  FreeGraph(stretched, 0);
}

void RegisterGraphicsLibraryLinks() {
  LibraryGraphicsLinks.Set({
      .chooseDrawModeBeforeStart = ChooseDrawModeBeforeStart,
      .requestedColorBits = GetScreenColorBits,
      .setEmulatedFrontScreen = [](int flag) { SetEmulatedFrontScreen(flag); },
      .clearGraphRestoreHandler = [] { SetGraphRestoreHandler(nullptr); },
      .initGraphicsDevice = InitGraphicsDevice,
      .endGraphicsDevice = EndDeviceWhenStarted,
      .setVSyncWait = [](int flag) { ChangeVSyncWait(flag); },
      .selectDrawScreen = [](int screen) { SelectDrawScreen(screen); },
      .blackenScreens = BlackenScreensAtStart,
  });
}
