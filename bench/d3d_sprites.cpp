// A frame of 1,000 sprites of 32 x 32 pixels at seeded places on a 640 x 480
// target, opaque and blended at 128 with the transparent colour, into 16-bit
// (5:6:5) and 32-bit memory, drawn as the 3D device draws a graph at a point:
// one texture, quads of six pre-transformed vertices (format 0x144) in one
// triangle list, flat shading, stage 0 selecting the texture colour and the
// diffuse alpha, the colour key for transparency, SRCALPHA / INVSRCALPHA for
// the blend. The batch goes to the rasteriser directly and through a device.
//
// Figures, all timed in the same run, anchored to two draws of the same
// sprites with the same blend: pixman (bench/pixman_sprites.h: SRC for the
// opaque frame, OVER through a solid mask of 128 with alpha 0 at the
// transparent colour for the blended one; pixman rounds where the device
// floors) and a plain loop of the rasteriser's per-pixel formula,
// branch-free and built for AVX2 where the processor has it
// (bench/plain_sprites.h; its pixels are checked to be the rasteriser's
// before timing). vs_pixman and vs_plain, the rasteriser's frame over
// theirs; device_vs_pixman and device_vs_plain, the device's frame (the same
// pixels, checked) over theirs. Beside them vs_soft, the rasteriser's frame
// over the same sprites drawn by the software renderer's blit
// (BlitSoftImage, the draw of software-image mode, which at 128 takes a
// half-sum shortcut rather than the blend); frame_share and soft_share, the
// rasteriser's and the software renderer's frames over 16.7 ms.

#include "bench/best_mean_seconds.h"
#include "bench/d3d_quads.h"
#include "bench/pixman_sprites.h"
#include "bench/plain_sprites.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/surfaces/blend_tables.h"
#include "engine/softrender/softrender.h"
#include "platform/d3d/d3d.h"
#include "platform/d3d/d3d_raster.h"
#include "platform/display/virtual_display.h"
#include "tests/support/graphics/surface_description.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <map>
#include <random>
#include <vector>

namespace {

using d3dbench::Vertex;

constexpr int kWidth = 640, kHeight = 480, kSide = 32, kSprites = 1000;
constexpr uint32_t kBlendAlpha = 128;

struct Frame {
  bool wide;
  MEMIMG sprite{}, dest{};
  std::vector<uint8_t> startDest;
  std::vector<std::array<int, 2>> places;  // top-left corners
  RasterTexture texture;

  explicit Frame(bool wideFormat) : wide(wideFormat) {
    const int type = wide ? 1 : 0;
    InitSoftImage(&sprite, kSide, kSide, -1, 0, type, 0, 0, 0);
    InitSoftImage(&dest, kWidth, kHeight, -1, 0, type, 0, 0, 0);
    std::mt19937 rng(27);
    const int bpp = wide ? 4 : 2;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        // The top byte of a 32-bit pixel stays 0, as the rasteriser writes it;
        // a quarter of the pixels hold the transparent colour 0.
        uint32_t v = rng() & (wide ? 0xFFFFFFu : 0xFFFFu);
        if (rng() % 4 == 0) v = 0;
        std::memcpy(sprite.pixels + y * sprite.pitch + x * bpp, &v, bpp);
      }
    for (int i = 0; i < dest.pitch * kHeight; ++i) dest.pixels[i] = static_cast<uint8_t>(rng());
    if (wide)
      for (int i = 3; i < dest.pitch * kHeight; i += 4) dest.pixels[i] = 0;
    startDest.assign(dest.pixels, dest.pixels + Bytes());
    for (int i = 0; i < kSprites; ++i)
      places.push_back(
          {static_cast<int>(rng() % (kWidth - kSide + 1)), static_cast<int>(rng() % (kHeight - kSide + 1))});
    texture.surface = Surface(sprite);
  }
  ~Frame() {
    ReleaseMemImg(&sprite);
    ReleaseMemImg(&dest);
  }
  RasterSurface Surface(const MEMIMG& m) const {
    return {m.pixels, m.width, m.height, m.pitch, wide ? RasterFormat::kX8R8G8B8 : RasterFormat::kR5G6B5};
  }
  size_t Bytes() const { return static_cast<size_t>(dest.pitch) * kHeight; }
  void RestoreDest() { std::memcpy(dest.pixels, startDest.data(), Bytes()); }
};

Frame& FrameOf(bool wide) {
  static Frame f16(false), f32(true);
  return wide ? f32 : f16;
}

// The same frame through the device: a target surface holding the frame's
// first pixels, a texture surface holding the sprite with the colour key 0,
// and a device on the target with the sprite draw's states.
struct DevicePath {
  IDirectDraw7* dd = nullptr;
  IDirect3D7* d3d = nullptr;
  IDirectDrawSurface7 *target = nullptr, *texture = nullptr;
  IDirect3DDevice7* device = nullptr;
  size_t rowBytes = 0;

  explicit DevicePath(const Frame& f) {
    ResetVirtualDisplay();
    DirectDrawCreateEx(nullptr, &dd);
    dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
    dd->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&d3d));
    const int bits = f.wide ? 32 : 16;
    rowBytes = static_cast<size_t>(kWidth) * bits / 8;
    target = MakeSurface(kWidth, kHeight, MakeDisplayPixelFormat(bits), DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE);
    texture = MakeSurface(kSide, kSide,
                          f.wide ? MakeTexturePixelFormat(32, 0, 0xFF0000, 0xFF00, 0xFF)
                                 : MakeTexturePixelFormat(16, 0, 0xF800, 0x7E0, 0x1F),
                          DDSCAPS_TEXTURE);
    CopyRows(texture, f.sprite.pixels, f.sprite.pitch, static_cast<size_t>(kSide) * bits / 8, kSide, true);
    DDCOLORKEY key{0, 0};
    texture->SetColorKey(DDCKEY_SRCBLT, &key);
    d3d->CreateDevice(IID_IDirect3DTnLHalDevice, target, &device);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ADDRESS, D3DTADDRESS_CLAMP);
    device->SetRenderState(D3DRENDERSTATE_SHADEMODE, D3DSHADE_FLAT);
    device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
  }
  ~DevicePath() {
    device->Release();
    texture->Release();
    target->Release();
    d3d->Release();
    dd->Release();
    ResetVirtualDisplay();
  }
  bool Ready() const { return device != nullptr; }
  IDirectDrawSurface7* MakeSurface(int w, int h, const DDPIXELFORMAT& format, DWORD caps) {
    DDSURFACEDESC2 desc = SurfaceDescription(w, h, format, caps);
    IDirectDrawSurface7* made = nullptr;
    dd->CreateSurface(&desc, &made, nullptr);
    return made;
  }
  // Copies rows between memory and the surface (into it when in is set).
  static void CopyRows(IDirectDrawSurface7* s, uint8_t* memory, int pitch, size_t rowBytes, int rows, bool in) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
    for (int y = 0; y < rows; ++y) {
      uint8_t* row = static_cast<uint8_t*>(desc.lpSurface) + static_cast<ptrdiff_t>(y) * desc.lPitch;
      in ? std::memcpy(row, memory + y * pitch, rowBytes) : std::memcpy(memory + y * pitch, row, rowBytes);
    }
    s->Unlock(nullptr);
  }
  void Draw(bool blend, const std::vector<Vertex>& vertices) {
    device->SetRenderState(D3DRENDERSTATE_COLORKEYENABLE, blend);
    device->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, blend);
    device->BeginScene();
    device->DrawPrimitive(D3DPT_TRIANGLELIST, kRasterTexturedVertex, vertices.data(),
                          static_cast<DWORD>(vertices.size()), 0);
    device->EndScene();
  }
};

// Each sprite's quad, shifted by half a pixel.
std::vector<Vertex> QuadVertices(const Frame& f, uint32_t diffuse) {
  std::vector<Vertex> v;
  for (const auto& [x, y] : f.places)
    d3dbench::AddQuad(v, x - 0.5f, y - 0.5f, x - 0.5f + kSide, y - 0.5f + kSide, diffuse);
  return v;
}

RasterState SpriteState(bool blend, bool transparent, const RasterTexture* texture) {
  RasterState s = d3dbench::TexturedQuadState(texture, kWidth, kHeight);
  s.colorKeyEnable = transparent;
  s.alphaBlendEnable = blend;
  s.srcBlend = D3DBLEND_SRCALPHA;
  s.destBlend = D3DBLEND_INVSRCALPHA;
  return s;
}

void BM_Sprites(benchmark::State& state) {
  const bool wide = state.range(0) != 0, blend = state.range(1) != 0;
  Frame& f = FrameOf(wide);
  static bool tables = false;
  if (!tables) BuildBlendTables(), tables = true;
  f.texture.hasColorKey = blend;
  f.texture.colorKeyLow = f.texture.colorKeyHigh = 0;
  const RasterState rs = SpriteState(blend, blend, &f.texture);
  const RasterTarget target{f.Surface(f.dest), {}};
  const std::vector<Vertex> vertices = QuadVertices(f, (blend ? kBlendAlpha : 255u) << 24 | 0xFFFFFF);
  auto raster = [&] {
    RasterDrawPrimitive(rs, target, D3DPT_TRIANGLELIST, kRasterTexturedVertex, vertices.data(),
                        static_cast<DWORD>(vertices.size()));
  };
  auto soft = [&] {
    GraphicsState.drawArea = {0, 0, kWidth, kHeight};
    GraphicsState.blendMode = blend ? 1 : 0;
    GraphicsState.blendParam = blend ? static_cast<int32_t>(kBlendAlpha) : 255;
    GraphicsState.brightColor = 0xFFFFFF;
    for (const auto& [x, y] : f.places) BlitSoftImage(&f.dest, &f.sprite, x, y, blend ? 1 : 0, nullptr);
  };
  const PlainSprites plainSprites(f.sprite.pixels, f.sprite.pitch, kSide, f.dest.pixels, f.dest.pitch, wide, blend, 0,
                                  kBlendAlpha);
  auto plain = [&] {
    for (const auto& [x, y] : f.places) plainSprites.Draw(x, y);
  };
  const PixmanSprites sprites(f.sprite.pixels, f.sprite.pitch, kSide, kSide, f.dest.pixels, f.dest.pitch, kWidth,
                              kHeight, wide, blend, 0, kBlendAlpha);
  auto pixman = [&] {
    for (const auto& [x, y] : f.places) sprites.Draw(x, y);
  };

  f.RestoreDest();
  raster();
  const std::vector<uint8_t> rastered(f.dest.pixels, f.dest.pixels + f.Bytes());
  f.RestoreDest();
  plain();
  const bool same = std::memcmp(rastered.data(), f.dest.pixels, f.Bytes()) == 0;
  f.RestoreDest();
  if (!same) {
    state.SkipWithError("the rasteriser and the plain loop differ");
    return;
  }
  DevicePath path(f);
  if (!path.Ready()) {
    state.SkipWithError("no device");
    return;
  }
  auto device = [&] { path.Draw(blend, vertices); };
  DevicePath::CopyRows(path.target, f.dest.pixels, f.dest.pitch, path.rowBytes, kHeight, true);
  device();
  DevicePath::CopyRows(path.target, f.dest.pixels, f.dest.pitch, path.rowBytes, kHeight, false);
  const bool sameByDevice = std::memcmp(rastered.data(), f.dest.pixels, f.Bytes()) == 0;
  f.RestoreDest();
  if (!sameByDevice) {
    state.SkipWithError("the device and the rasteriser differ");
    return;
  }
  static std::map<std::array<int64_t, 2>, std::array<double, 5>> timings;
  const std::array<int64_t, 2> key = {state.range(0), state.range(1)};
  if (timings.count(key) == 0) timings[key] = BestMeanSeconds<5>({raster, pixman, plain, device, soft});
  const std::array<double, 5>& t = timings[key];
  for (auto _ : state) {
    raster();
    benchmark::ClobberMemory();
  }
  f.RestoreDest();
  state.counters["vs_pixman"] = t[0] / t[1];
  state.counters["vs_plain"] = t[0] / t[2];
  state.counters["device_vs_pixman"] = t[3] / t[1];
  state.counters["device_vs_plain"] = t[3] / t[2];
  state.counters["vs_soft"] = t[0] / t[4];
  state.counters["frame_share"] = t[0] / 0.0167;
  state.counters["soft_share"] = t[4] / 0.0167;
}

BENCHMARK(BM_Sprites)
    ->ArgNames({"bits32", "blend128_keyed"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
