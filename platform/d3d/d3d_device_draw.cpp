// The Direct3D device's drawing: Clear, and the primitives handed to the
// rasteriser with the device's states, target, depth buffer and textures.
#include "platform/d3d/d3d_internal.h"
#include "platform/display/ddraw_internal.h"
#include "platform/display/display_output.h"
#include "platform/display/surface_copy.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

using Kind = Direct3DCall::Kind;

// The rows of a surface for one draw, brought up to date as a write lock
// brings them (a primary's picture drawn in, a primary showing these rows
// given its own copy), without handing them out for good: a back buffer the
// device draws into can still be shown by a present without a copy.
SurfaceMemory RowsForDraw(IDirectDrawSurface7* surface, bool write) {
  // The pixel pointer is read last, after the steps that may change what the rows hold. It is
  // borrowed from the surface and is meant for the one draw or fill at hand.
  SurfaceState& s = SurfaceAccess::Of(surface);
  SyncPrimaryToWindow(s);
  // Needed only for writing: a surface that is merely sampled as a texture cannot disturb a
  // picture shown from the same rows.
  if (write) SettleShownSource(s, false);
  SettlePrimaryPicture(s);
  if (write) DetachPresentedFrame(s.pixels.data());
  return SurfaceMemory{s.pixels.data(), s.width, s.height, s.pitch, s.format};
}

RasterSurface RasterSurfaceOf(IDirectDrawSurface7* surface, RasterFormat format, bool write) {
  const SurfaceMemory m = RowsForDraw(surface, write);
  return RasterSurface{m.pixels, m.width, m.height, m.pitch, format};
}

// The device's states as the rasteriser reads them. textures holds the
// stages' textures while the draw runs.
RasterState RasterStateOf(const Direct3DDeviceState& d, RasterTexture (&textures)[4]) {
  const DWORD* rs = d.renderStates;
  RasterState s;
  for (int i = 0; i < 4; ++i) {
    const DWORD* ss = d.stageStates[i];
    RasterStage& stage = s.stages[i];
    stage.colorOp = ss[D3DTSS_COLOROP];
    stage.colorArg1 = ss[D3DTSS_COLORARG1];
    stage.colorArg2 = ss[D3DTSS_COLORARG2];
    stage.alphaOp = ss[D3DTSS_ALPHAOP];
    stage.alphaArg1 = ss[D3DTSS_ALPHAARG1];
    stage.alphaArg2 = ss[D3DTSS_ALPHAARG2];
    stage.texCoordIndex = ss[D3DTSS_TEXCOORDINDEX];
    stage.magFilter = ss[D3DTSS_MAGFILTER];
    stage.minFilter = ss[D3DTSS_MINFILTER];
    // A mode sent as D3DTSS_ADDRESS arrives here too, because SetTextureStageState copies it into
    // the U slot.
    stage.address = ss[D3DTSS_ADDRESSU];
    IDirectDrawSurface7* texture = d.textures[i];
    RasterFormat format;
    // Without a readable texture the stage keeps its operations and arguments, but its texture
    // pointer stays as RasterStage set it.
    if (!texture || !RasterFormatOf(SurfaceAccess::Of(texture).format, &format)) continue;
    const SurfaceState& t = SurfaceAccess::Of(texture);
    // Textures are opened for reading only. The surface's colour key travels with the texture,
    // while colorKeyEnable below says whether the device wants it applied.
    textures[i] = RasterTexture{RasterSurfaceOf(texture, format, false), t.hasKey, t.key.dwColorSpaceLowValue,
                                t.key.dwColorSpaceHighValue};
    // A key given as one value covers that value alone.
    if (textures[i].colorKeyHigh < textures[i].colorKeyLow) textures[i].colorKeyHigh = textures[i].colorKeyLow;
    stage.texture = &textures[i];
  }
  s.zEnable = rs[D3DRENDERSTATE_ZENABLE] != D3DZB_FALSE;
  s.zWriteEnable = rs[D3DRENDERSTATE_ZWRITEENABLE] != 0;
  s.zFunc = rs[D3DRENDERSTATE_ZFUNC];
  s.alphaTestEnable = rs[D3DRENDERSTATE_ALPHATESTENABLE] != 0;
  s.alphaRef = rs[D3DRENDERSTATE_ALPHAREF];
  s.alphaFunc = rs[D3DRENDERSTATE_ALPHAFUNC];
  s.alphaBlendEnable = rs[D3DRENDERSTATE_ALPHABLENDENABLE] != 0;
  s.srcBlend = rs[D3DRENDERSTATE_SRCBLEND];
  s.destBlend = rs[D3DRENDERSTATE_DESTBLEND];
  s.textureFactor = rs[D3DRENDERSTATE_TEXTUREFACTOR];
  s.shadeMode = rs[D3DRENDERSTATE_SHADEMODE];
  s.cullMode = rs[D3DRENDERSTATE_CULLMODE];
  s.colorKeyEnable = rs[D3DRENDERSTATE_COLORKEYENABLE] != 0;
  // The casts lose nothing as long as the viewport lies inside the target, which SetViewport and
  // SetRenderTarget both ensure.
  s.viewportX = static_cast<int>(d.viewport.dwX);
  s.viewportY = static_cast<int>(d.viewport.dwY);
  s.viewportWidth = static_cast<int>(d.viewport.dwWidth);
  s.viewportHeight = static_cast<int>(d.viewport.dwHeight);
  return s;
}

// The render target and its attached depth buffer (when it is one 16-bit
// value per pixel of the target's size).
RasterTarget RasterTargetOf(IDirectDrawSurface7* target) {
  RasterTarget t;
  RasterFormat format = RasterFormat::kX8R8G8B8;
  RasterFormatOf(SurfaceAccess::Of(target).format, &format);
  t.color = RasterSurfaceOf(target, format, true);
  IDirectDrawSurface7* z = SurfaceAccess::Of(target).zbuffer;
  // A missing or lost depth buffer does not fail the draw; t.depth just stays at its default.
  // Clear is stricter and reports a lost one when asked to clear it.
  if (z && !SurfaceAccess::Of(z).lost) {
    const SurfaceMemory m = RowsForDraw(z, true);
    // The depth buffer may be larger than the target but not smaller, since the rasteriser is
    // given target positions for both. The colour format in the next line is a 16-bit one,
    // matching the size of a depth value.
    if (m.format.dwRGBBitCount == 16 && m.width >= t.color.width && m.height >= t.color.height)
      t.depth = RasterSurface{m.pixels, m.width, m.height, m.pitch, RasterFormat::kR5G6B5};
  }
  return t;
}

// After pixels of the target changed: a primary shows them.
void TargetWritten(IDirectDrawSurface7* target) {
  SurfaceState& t = SurfaceAccess::Of(target);
  // Only a primary is on show, so drawing to any other surface ends without a present.
  if (t.primary) PresentPrimary(t);
}

// Fills a rectangle of a surface's own pixels (inside it) with a value.
void FillRows(IDirectDrawSurface7* surface, const RECT& rect, uint32_t value) {
  const SurfaceMemory m = RowsForDraw(surface, true);
  // Only the right and bottom edges are cut here; left and top must already be inside, which holds
  // because Clear cuts to the viewport first. The cut matters for a depth buffer smaller than the
  // target: a right edge of 640 on one 320 wide becomes 320.
  const RECT inside{rect.left, rect.top, std::min<LONG>(rect.right, m.width), std::min<LONG>(rect.bottom, m.height)};
  if (inside.left >= inside.right || inside.top >= inside.bottom) return;
  FillPixelRect(PixelRows{m.pixels, m.width, m.height, m.pitch, LayoutOfFormat(m.format, nullptr)}, inside, value);
}

// Other primitive types, such as triangle fans, make CheckDraw answer DDERR_INVALIDPARAMS.
bool DrawnType(D3DPRIMITIVETYPE type) {
  return type == D3DPT_TRIANGLELIST || type == D3DPT_TRIANGLESTRIP || type == D3DPT_LINELIST;
}

// Packs an A8R8G8B8 colour into a target pixel, keeping each channel's top
// bits.
uint32_t PackTargetColor(const DDPIXELFORMAT& f, DWORD color) {
  // At 32 bits the colour is already laid out as the pixel, so only the alpha byte is in question:
  // it survives where the format has an alpha mask and is zeroed otherwise.
  if (f.dwRGBBitCount == 32) return color & (f.dwRGBAlphaBitMask | 0x00FFFFFFu);
  // Finds the channel's lowest bit and its width from the mask, then moves the value's top bits
  // there. In 5:6:5, 0x00FF8040 gives red 31 at bit 11, green 32 at bit 5 and blue 8 at bit 0,
  // together 0xFC08. A zero mask must return early, or the search for its first bit would not end.
  auto field = [](DWORD value8, DWORD mask) -> uint32_t {
    if (mask == 0) return 0;
    int shift = 0, width = 0;
    while (!((mask >> shift) & 1)) ++shift;
    while ((mask >> (shift + width)) & 1) ++width;
    return ((value8 >> (8 - std::min(width, 8))) << shift) & mask;
  };
  const DWORD alphaMask = (f.dwFlags & DDPF_ALPHAPIXELS) ? f.dwRGBAlphaBitMask : 0;
  return field((color >> 24) & 0xFF, alphaMask) | field((color >> 16) & 0xFF, f.dwRBitMask) |
         field((color >> 8) & 0xFF, f.dwGBitMask) | field(color & 0xFF, f.dwBBitMask);
}

}  // namespace

HRESULT IDirect3DDevice7::Clear(DWORD count, const D3DRECT* rects, DWORD flags, DWORD color, float z, DWORD) {
  Direct3DCall call = MakeCall(Kind::Clear, this);
  call.value = flags;
  call.count = count;
  call.color = color;
  call.z = z;
  return RunCall(std::move(call), [&]() -> HRESULT {
    // The negated range test also refuses NaN. It applies whatever the flags are, so z must be
    // valid even when only the colour is cleared.
    if ((count > 0 && !rects) || !(z >= 0.0f && z <= 1.0f)) return DDERR_INVALIDPARAMS;
    IDirectDrawSurface7* target = state_->target;
    IDirectDrawSurface7* depth = SurfaceAccess::Of(target).zbuffer;
    // A lost target fails the call even if only depth was asked for, while a lost depth buffer
    // matters only when it is to be cleared.
    if (SurfaceAccess::Of(target).lost || (depth && (flags & D3DCLEAR_ZBUFFER) && SurfaceAccess::Of(depth).lost))
      return DDERR_SURFACELOST;
    if ((flags & D3DCLEAR_ZBUFFER) && !depth) return DDERR_INVALIDPARAMS;
    const D3DVIEWPORT7& v = state_->viewport;
    const RECT view{LONG(v.dwX), LONG(v.dwY), LONG(v.dwX + v.dwWidth), LONG(v.dwY + v.dwHeight)};
    const D3DRECT whole{view.left, view.top, view.right, view.bottom};
    // With no rectangles given, the loop runs once over the whole viewport.
    const DWORD n = count > 0 ? count : 1;
    const uint32_t pixel = PackTargetColor(SurfaceAccess::Of(target).format, color);
    // Maps 0 to 1 onto the 16-bit depth range, rounding to nearest: 1.0 gives 65535 and 0.5 gives
    // 32768.
    const uint32_t depthValue = static_cast<uint32_t>(std::lround(z * 65535.0f));
    for (DWORD i = 0; i < n; ++i) {
      const D3DRECT& r = count > 0 ? rects[i] : whole;
      RECT cut{std::max(r.x1, view.left), std::max(r.y1, view.top), std::min(r.x2, view.right),
               std::min(r.y2, view.bottom)};
      // A rectangle wholly outside the viewport, or given with its edges reversed, is skipped and
      // the rest still run.
      if (cut.left >= cut.right || cut.top >= cut.bottom) continue;
      if (flags & D3DCLEAR_TARGET) FillRows(target, cut, pixel);
      if (flags & D3DCLEAR_ZBUFFER) FillRows(depth, cut, depthValue);
    }
    // Done once after all rectangles, so a primary is presented once per call and not at all for a
    // depth-only clear.
    if (flags & D3DCLEAR_TARGET) TargetWritten(target);
    return DD_OK;
  });
}

namespace {

// The checks both draws make before anything is drawn; DD_OK to go on.
HRESULT CheckDraw(const Direct3DDeviceState& d, D3DPRIMITIVETYPE type, DWORD fvf, const void* vertices,
                  DWORD vertexCount) {
  // The order decides which error a caller sees when several apply: no open scene comes first,
  // then a lost target, then bad arguments. A zero vertex count passes, even with a null pointer.
  if (!d.inScene) return D3DERR_SCENE_NOT_IN_SCENE;
  if (SurfaceAccess::Of(d.target).lost) return DDERR_SURFACELOST;
  if (!DrawnType(type) || RasterVertexSize(fvf) == 0) return DDERR_INVALIDPARAMS;
  if (vertexCount > D3DMAXNUMVERTICES || (vertexCount > 0 && !vertices)) return DDERR_INVALIDPARAMS;
  return DD_OK;
}

void KeepVertices(Direct3DCall& call, DWORD fvf, const void* vertices, DWORD count) {
  // The bytes are copied only while recording, which spares ordinary draws the cost.
  if (!RecordingDirect3DCalls() || !vertices) return;
  const auto* bytes = static_cast<const uint8_t*>(vertices);
  // Vertex size times count, so three vertices of 32 bytes keep 96. CheckDraw must have passed, as
  // it is what rules out a format of size zero and an oversized count.
  call.vertices.assign(bytes, bytes + static_cast<size_t>(RasterVertexSize(fvf)) * count);
}

}  // namespace

HRESULT IDirect3DDevice7::DrawPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, const void* vertices, DWORD count, DWORD) {
  Direct3DCall call = MakeCall(Kind::DrawPrimitive, this);
  call.state = type;
  call.value = fvf;
  call.count = count;
  return RunCall(std::move(call), [&]() -> HRESULT {
    if (const HRESULT bad = CheckDraw(*state_, type, fvf, vertices, count); bad != DD_OK) return bad;
    KeepVertices(call, fvf, vertices, count);
    // Declared here because the raster state points into it during the draw.
    RasterTexture textures[4];
    const RasterState raster = RasterStateOf(*state_, textures);
    const HRESULT result = RasterDrawPrimitive(raster, RasterTargetOf(state_->target), type, fvf, vertices, count);
    // Runs whatever the rasteriser returned, so pixels drawn before a failure still reach the
    // screen.
    TargetWritten(state_->target);
    return result;
  });
}

HRESULT IDirect3DDevice7::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, DWORD fvf, const void* vertices,
                                               DWORD vertexCount, const WORD* indices, DWORD indexCount, DWORD) {
  Direct3DCall call = MakeCall(Kind::DrawIndexedPrimitive, this);
  call.state = type;
  call.value = fvf;
  call.count = vertexCount;
  return RunCall(std::move(call), [&]() -> HRESULT {
    HRESULT bad = CheckDraw(*state_, type, fvf, vertices, vertexCount);
    if (bad == DD_OK && (indexCount > D3DMAXNUMVERTICES || (indexCount > 0 && !indices))) bad = DDERR_INVALIDPARAMS;
    // Every index is checked before anything is drawn, so a bad one leaves the target untouched.
    // With 4 vertices, index 3 passes and 4 fails. The loop does not start after an earlier error,
    // which keeps a null index pointer from being read.
    for (DWORD i = 0; bad == DD_OK && i < indexCount; ++i)
      if (indices[i] >= vertexCount) bad = DDERR_INVALIDPARAMS;
    if (bad != DD_OK) return bad;
    KeepVertices(call, fvf, vertices, vertexCount);
    if (RecordingDirect3DCalls()) call.indices.assign(indices, indices + indexCount);
    RasterTexture textures[4];
    const RasterState raster = RasterStateOf(*state_, textures);
    const HRESULT result = RasterDrawIndexedPrimitive(raster, RasterTargetOf(state_->target), type, fvf, vertices,
                                                      vertexCount, indices, indexCount);
    TargetWritten(state_->target);
    return result;
  });
}
