// The render target, viewport and transforms of the current device record,
// and the clear of texture draw screens.
#include "engine/core/library/log.h"
#include "engine/graphics/direct3d/device3d_record.h"
#include "engine/graphics/direct3d/render_state3d.h"
#include "engine/graphics/direct3d/render_state3d_texts.h"
#include "engine/graphics/direct3d/surface3d.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/display/mask_screen.h"
#include "engine/graphics/draw/draw_2d.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/images/image_record.h"
#include "engine/graphics/surfaces/surface2d.h"

namespace {

// The image of a texture graph's first piece, or null.
ImageRecord* FirstTextureImage(const GraphRecord& graph) {
  // Looks at the first piece only. The result is null when either the piece or its image is
  // missing, and both callers check for it.
  const Surface3DRecord* piece = LookupSurface3D(graph.pieces[0]);
  return piece ? LookupImageRecord(piece->image) : nullptr;
}

IDirectDrawSurface7* SurfaceOf(const ImageRecord& image) {
  return image.surface ? image.surface->surface.Get() : nullptr;
}

// Sets the target of a graph draw screen: 0, or -1 when Direct3D cannot
// draw into it.
int SelectGraphTarget(int index, int screen) {
  const GraphRecord* graph = LookupGraph(screen);
  if (graph == nullptr) return -1;
  // Direct3D draws into one surface: a graph cut into several pieces cannot
  // be its target, and the default target set back above must not take the
  // draws meant for the graph.
  if (graph->pieceCount > 1) return -1;
  IDirectDrawSurface7* target = nullptr;
  if (graph->format.texture) {
    const ImageRecord* image = FirstTextureImage(*graph);
    // A texture can be a target only when its format is marked drawValid.
    if (image == nullptr || !image->format.drawValid) return -1;
    target = SurfaceOf(*image);
  } else {
    const Surface2DRecord* piece = LookupSurface2D(graph->pieces[0]);
    const ImageRecord* image = piece ? LookupImageRecord(piece->image) : nullptr;
    if (image == nullptr) return -1;
    if (image->softwareImage || HasMemImgPixels(image->softImage)) {
      // The image's pixels are in software memory. With this flag set, FillBox3D and
      // DrawLineList3D hand their shapes to the software renderer.
      Direct3DState.targetUnusable = 1;
      return -1;
    }
    target = SurfaceOf(*image);
  }
  SetRenderTargetSurface3D(index, target);
  // Only the front screen needs its scene ended after each draw, so a graph target clears the
  // flag.
  Direct3DState.endSceneAfterDraw = 0;
  return 0;
}

int SetTransform3D(D3DTRANSFORMSTATETYPE type, const float matrix[16]) {
  Device3DRecord* r = UsableCurrentDevice3DRecord();
  if (r == nullptr || r->device == nullptr) return -1;
  D3DMATRIX m;
  // Copied row by row: matrix[6] goes to row 1, column 2, and elements 12 to 14 land in the last
  // row, where Direct3D keeps the translation.
  for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = matrix[i];
  r->device->SetTransform(type, &m);
  return 0;
}

D3DVIEWPORT7 Viewport(int x, int y, int width, int height) {
  return D3DVIEWPORT7{DWORD(x), DWORD(y), DWORD(width), DWORD(height), 0.0f, 1.0f};
}

}  // namespace

// Without the Direct3D object or a usable record there is nothing to switch, which counts as
// success. -1 comes only from a graph that cannot be the target.
int SetRenderTarget3D(int screen) {
  if (Direct3DState.object == nullptr) return 0;
  Device3DRecord* r = UsableCurrentDevice3DRecord();
  if (r == nullptr) return 0;
  const int index = Device3DRecordIndex(*r);
  EndRecordScene(*r);
  // Goes back to the default target first, so a front or back screen that is the default surface
  // needs no second switch below.
  if (r->currentTarget || r->force) SetRenderTargetSurface3D(index, nullptr);
  // The bound texture is dropped, since it may be the very surface about to become the target. The
  // batch is flushed before that, as its vertices still use the texture.
  if (r->texture || r->force) {
    FlushRecordBatch(*r);
    r->textureChanged = 1;
    if (r->texture) r->stagesDirty = 1;
    r->texture = nullptr;
  }
  if (screen == kFrontScreen || screen == kBackScreen) {
    IDirectDrawSurface7* target = screen == kFrontScreen ? GetFrontSurface() : GetBackSurface();
    if (target && target != r->defaultTarget) SetRenderTargetSurface3D(index, target);
    Direct3DState.endSceneAfterDraw = screen == kFrontScreen ? 1 : 0;
  } else if (SelectGraphTarget(index, screen) != 0) {
    return -1;
  }
  // Reached only when a target was selected; clears the mark an earlier software graph may have
  // left.
  Direct3DState.targetUnusable = 0;
  return 0;
}

int SetViewportFromRect3D(int left, int top, int right, int bottom) {
  if (Direct3DState.object == nullptr) return -1;
  // The software renderer draws in this case and uses no Direct3D viewport, so this is not a
  // failure.
  if (Direct3DState.targetUnusable) return 0;
  if (left == right || top == bottom) return -1;
  const IntRect& area = GraphicsState.screenArea;
  // The rectangle is relative to the draw screen and is moved by its offset on the target: with
  // area.left at 8, 0 to 640 becomes x 8, width 640.
  return SetViewport3D(Direct3DState.currentDevice,
                       Viewport(left + area.left, top + area.top, right - left, bottom - top));
}

int SetMaskRenderTarget3D(int flag) {
  Device3DRecord* r = UsableCurrentDevice3DRecord();
  if (r == nullptr) return -1;
  const int index = Device3DRecordIndex(*r);
  FlushRecordBatch(*r);
  SetRenderTargetSurface3D(index, flag == 1 ? MaskScreen.surface : GetDrawTargetSurface());
  const IntRect& area = GraphicsState.drawArea;
  // SetViewportFromRect3D adds the screen area's offset. The mask surface must not get it when the
  // draw target is the primary surface in a window, so that case sets its viewport directly below.
  if (!(flag == 1 && IsDrawTargetPrimaryInWindow())) {
    SetViewportFromRect3D(area.left, area.top, area.right, area.bottom);
    return 0;
  }
  Direct3DState.targetUnusable = 0;
  if (SetViewport3D(index, Viewport(area.left, area.top, area.right - area.left, area.bottom - area.top)) != 0) {
    WriteLogText(kMsgViewportSetFailed);
    return -1;
  }
  return 0;
}

int SetWorldTransform3D(const float matrix[16]) { return SetTransform3D(D3DTRANSFORMSTATE_WORLD, matrix); }

int SetViewTransform3D(const float matrix[16]) { return SetTransform3D(D3DTRANSFORMSTATE_VIEW, matrix); }

int SetProjectionTransform3D(const float matrix[16]) { return SetTransform3D(D3DTRANSFORMSTATE_PROJECTION, matrix); }

int ClearScreen3D() {
  if (Direct3DState.object == nullptr) return -1;
  if (GraphicsState.inactive) return 0;
  Device3DRecord* r = UsableCurrentDevice3DRecord();
  if (r == nullptr) return -1;
  // Ends the scene before the early returns too, so front and back screens come out with it closed
  // though nothing is cleared for them here.
  EndRecordScene(*r);
  const int screen = GraphicsState.drawScreen;
  if (screen == kFrontScreen || screen == kBackScreen) return 0;
  const GraphRecord* graph = LookupGraph(screen);
  if (graph == nullptr || !graph->format.texture) return 0;
  ImageRecord* image = FirstTextureImage(*graph);
  if (image == nullptr) return 0;
  RECT whole{0, 0, image->width, image->height};
  DDBLTFX fx{};
  fx.dwSize = sizeof(fx);
  if (image->zSurface && image->zSurface->surface) {
    // The largest 16-bit depth, the far end of the range, so that anything drawn afterwards is
    // nearer.
    fx.dwFillDepth = 0xFFFF;
    image->zSurface->surface->Blt(&whole, nullptr, nullptr, DDBLT_DEPTHFILL | DDBLT_WAIT, &fx);
  }
  if (IDirectDrawSurface7* texture = SurfaceOf(*image)) {
    // A colour fill writes the raw pixel value, so the background colour is packed in the
    // surface's own format, with full alpha.
    fx.dwFillColor = PackColor(image->surface->format, kBackgroundRed, kBackgroundGreen, kBackgroundBlue, 255);
    texture->Blt(&whole, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
  }
  return 0;
}
