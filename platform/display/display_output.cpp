#include "platform/display/display_output.h"

#include "platform/display/rgb565_rows.h"
#include "platform/display/surface_copy.h"
#include "platform/window/platform_window.h"
#include "platform/zeroed_bytes.h"

#include <SDL.h>

#include <cstring>
#include <mutex>
#include <optional>

namespace {

struct WindowOutput {
  Uint32 windowId = 0;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;  // streaming XRGB8888
  int textureWidth = 0, textureHeight = 0;
};

// The last picture shown. It refers to the presented pixels themselves
// (view) until their owner is about to change or free them other than by
// presenting again; then DetachPresentedFrame copies them (held).
struct KeptPicture {
  const uint8_t* view = nullptr;
  std::vector<uint8_t> held;             // rows without gaps, when view is null
  int width = 0, height = 0, pitch = 0;  // pitch of the view
  int scale = 1;
  PixelLayout layout{};
  std::vector<PALETTEENTRY> palette;
  uint64_t count = 0;
  size_t RowBytes() const { return static_cast<size_t>(width) * layout.bytes; }
};

std::mutex g_mutex;
KeptPicture g_kept;
WindowOutput g_output;

void DropOutput(bool destroy) {
  if (destroy) {
    if (g_output.texture) SDL_DestroyTexture(g_output.texture);
    if (g_output.renderer) SDL_DestroyRenderer(g_output.renderer);
  }
  g_output = WindowOutput{};
}

constexpr PixelLayout kXrgb{4, 0xFF0000, 0xFF00, 0xFF, nullptr};

bool EnsureRenderer(SDL_Window* window) {
  const Uint32 id = SDL_GetWindowID(window);
  if (g_output.renderer) {
    // Another window, or ours lost its renderer: the old renderer is
    // destroyed only while its window still holds it.
    SDL_Window* old = SDL_GetWindowFromID(g_output.windowId);
    const bool alive = old != nullptr && SDL_GetRenderer(old) == g_output.renderer;
    if (g_output.windowId != id || !alive) DropOutput(alive);
  }
  if (g_output.renderer) return true;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_Renderer* renderer = SDL_GetRenderer(window);
  // Headless drivers draw in software (no GL stack is loaded for them).
  const bool headless = IsHeadlessVideoDriver(SDL_GetCurrentVideoDriver());
  if (headless) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!renderer && !headless) renderer = SDL_CreateRenderer(window, -1, 0);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) return false;
  g_output.renderer = renderer;
  g_output.windowId = id;
  return true;
}

bool EnsureTexture(int width, int height) {
  if (g_output.texture && g_output.textureWidth == width && g_output.textureHeight == height) return true;
  if (g_output.texture) SDL_DestroyTexture(g_output.texture);
  g_output.texture =
      SDL_CreateTexture(g_output.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (!g_output.texture) return false;
  SDL_SetTextureScaleMode(g_output.texture, SDL_ScaleModeNearest);
  g_output.textureWidth = width;
  g_output.textureHeight = height;
  return true;
}

// The picture into the texture: XRGB8888 as it is, 5:6:5 through the row
// converter, other layouts through the table converter, each written
// straight into the texture's memory.
void UploadPicture(const PictureView& picture) {
  if (IsXrgbLayout(picture.layout)) {
    SDL_UpdateTexture(g_output.texture, nullptr, picture.pixels, picture.pitch);
    return;
  }
  void* memory = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(g_output.texture, nullptr, &memory, &pitch) != 0) return;
  const bool rgb565 = IsRgb565Layout(picture.layout);
  std::optional<PixelConverter> convert;
  if (!rgb565) convert.emplace(picture.layout, kXrgb);
  const int bytes = picture.layout.bytes;
  for (int y = 0; y < picture.height; ++y) {
    const uint8_t* row = picture.pixels + static_cast<ptrdiff_t>(y) * picture.pitch;
    uint8_t* out = static_cast<uint8_t*>(memory) + static_cast<ptrdiff_t>(y) * pitch;
    if (rgb565) {
      Rgb565RowToXrgb(row, out, picture.width);
    } else {
      for (int x = 0; x < picture.width; ++x)
        WriteRawPixel(out + 4 * x, 4, (*convert)(ReadRawPixel(row + x * bytes, bytes)));
    }
  }
  SDL_UnlockTexture(g_output.texture);
}

void ShowInWindow(SDL_Window* window, const PictureView& picture) {
  if (!EnsureRenderer(window) || !EnsureTexture(picture.width, picture.height)) return;
  UploadPicture(picture);
  // The picture fills the window at its aspect ratio: letter-boxed in full
  // screen, scaled by whole window pixels otherwise. Only bars need the
  // clear; a picture of the window's own shape covers every pixel.
  const int shownWidth = picture.width * picture.scale, shownHeight = picture.height * picture.scale;
  SDL_RenderSetLogicalSize(g_output.renderer, shownWidth, shownHeight);
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(g_output.renderer, &width, &height);
  if (int64_t{width} * shownHeight != int64_t{height} * shownWidth) {
    SDL_SetRenderDrawColor(g_output.renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_output.renderer);
  }
  SDL_RenderCopy(g_output.renderer, g_output.texture, nullptr, nullptr);
  SDL_RenderPresent(g_output.renderer);
}

// The kept picture's rows copied out of the presented pixels, without gaps.
// A buffer that grows takes fresh pages: they are mapped in with one call
// before its growth is cleared and the rows written over it, a page fault
// each otherwise.
void CopyViewedRows(std::vector<uint8_t>* out) {
  const size_t rowBytes = g_kept.RowBytes();
  const size_t bytes = rowBytes * g_kept.height;
  if (out->capacity() < bytes) {
    out->reserve(bytes);
    MapInForWriting(out->data(), bytes);
  }
  out->resize(bytes);
  for (int y = 0; y < g_kept.height; ++y)
    std::memcpy(out->data() + rowBytes * y, g_kept.view + static_cast<ptrdiff_t>(y) * g_kept.pitch, rowBytes);
}

// The kept picture refers to the view's pixels.
void KeepView(const PictureView& picture) {
  g_kept.view = picture.pixels;
  g_kept.width = picture.width;
  g_kept.height = picture.height;
  g_kept.pitch = picture.pitch;
  g_kept.scale = picture.scale;
  g_kept.layout = picture.layout;
  g_kept.layout.palette = nullptr;
}

}  // namespace

void ShowPicture(HWND window, const PictureView& picture) {
  if (!picture.pixels || picture.width <= 0 || picture.height <= 0 || picture.scale < 1) return;
  std::lock_guard lock(g_mutex);
  KeepView(picture);
  g_kept.palette.clear();
  if (picture.layout.palette) g_kept.palette.assign(picture.layout.palette, picture.layout.palette + 256);
  ++g_kept.count;
  if (window && IsLiveWindow(window) && window->sdl && OnVideoThread()) ShowInWindow(window->sdl, picture);
}

void DetachPresentedFrame(const uint8_t* pixels) {
  std::lock_guard lock(g_mutex);
  if (!pixels || g_kept.view != pixels) return;
  CopyViewedRows(&g_kept.held);
  g_kept.view = nullptr;
}

void MovePresentedFrame(const uint8_t* from, const PictureView& to) {
  std::lock_guard lock(g_mutex);
  if (!from || g_kept.view != from) return;
  KeepView(to);
}

uint32_t PresentedFrame::Rgb(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  const uint8_t* p = bytes.data() + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * layout.bytes;
  PixelLayout l = layout;
  if (!palette.empty()) l.palette = palette.data();
  return PixelToRgb(l, ReadRawPixel(p, layout.bytes));
}

PresentedFrame LastPresentedFrame() {
  std::lock_guard lock(g_mutex);
  PresentedFrame frame;
  frame.width = g_kept.width;
  frame.height = g_kept.height;
  frame.layout = g_kept.layout;
  frame.palette = g_kept.palette;
  frame.count = g_kept.count;
  frame.pitch = static_cast<int>(g_kept.RowBytes());
  if (g_kept.view)
    CopyViewedRows(&frame.bytes);
  else
    frame.bytes = g_kept.held;
  if (g_kept.scale == 1) return frame;
  // As shown: each pixel a scale x scale block.
  std::vector<uint8_t> unscaled;
  unscaled.swap(frame.bytes);
  const PixelRows from{unscaled.data(), frame.width, frame.height, frame.pitch, frame.layout};
  frame.width *= g_kept.scale;
  frame.height *= g_kept.scale;
  frame.pitch *= g_kept.scale;
  frame.bytes.resize(static_cast<size_t>(frame.pitch) * frame.height);
  const PixelRows to{frame.bytes.data(), frame.width, frame.height, frame.pitch, frame.layout};
  CopyPixelRect(to, RECT{0, 0, to.width, to.height}, from, RECT{0, 0, from.width, from.height}, nullptr);
  return frame;
}

void ResetPresentedFrames() {
  std::lock_guard lock(g_mutex);
  g_kept = KeptPicture{};
}

void ForgetDisplayWindow(HWND window) {
  std::lock_guard lock(g_mutex);
  if (window && window->sdl && g_output.windowId == SDL_GetWindowID(window->sdl)) DropOutput(true);
}
