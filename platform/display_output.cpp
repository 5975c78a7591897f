/*
 * Keeps a copy of the latest picture and, when given a live window on the video thread, draws it
 * there through an SDL texture. ShowPicture fills g_kept first; ShowInWindow then gets a renderer
 * from EnsureRenderer, recreates the texture if the size or format changed, uploads the pixels and
 * presents them. g_output serves one window at a time, so a picture for another window replaces
 * the renderer and texture. g_mutex guards both g_kept and g_output, and the helpers expect it to
 * be held already.
 */
#include "platform/display_output.h"

#include "platform/window_internal.h"

#include <SDL.h>

#include <cstring>
#include <mutex>

namespace {

struct WindowOutput {
  Uint32 windowId = 0;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  Uint32 textureFormat = 0;
  int textureWidth = 0, textureHeight = 0;
  std::vector<uint32_t> staging;  // converted pixels for formats SDL lacks
};

std::mutex g_mutex;
PresentedFrame g_kept;
WindowOutput g_output;

void DropOutput(bool destroy) {
  // Without destroy the handles are only forgotten, for a window that no longer holds the
  // renderer.
  if (destroy) {
    // Destroying a renderer also frees its textures, so the texture has to go first.
    if (g_output.texture) SDL_DestroyTexture(g_output.texture);
    if (g_output.renderer) SDL_DestroyRenderer(g_output.renderer);
  }
  g_output = WindowOutput{};
}

constexpr PixelLayout kXrgb{4, 0xFF0000, 0xFF00, 0xFF, nullptr};

// XRGB8888 goes to the texture as it is; other layouts are converted here
// first (SDL's own scaled conversions are far slower than this table).
Uint32 SdlFormatOf(const PixelLayout& l) {
  if (l.bytes == 4 && l.red == 0xFF0000 && l.green == 0xFF00 && l.blue == 0xFF) return SDL_PIXELFORMAT_RGB888;
  return 0;  // converted into XRGB8888 first
}

bool EnsureRenderer(SDL_Window* window) {
  const Uint32 id = SDL_GetWindowID(window);
  if (g_output.renderer) {
    // Another window, or ours lost its renderer: the old renderer is
    // destroyed only while its window still holds it.
    SDL_Window* old = SDL_GetWindowFromID(g_output.windowId);
    // The window is looked up by its stored id, so one that has gone gives null here instead of a
    // stale pointer.
    const bool alive = old != nullptr && SDL_GetRenderer(old) == g_output.renderer;
    if (g_output.windowId != id || !alive) DropOutput(alive);
  }
  if (g_output.renderer) return true;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // An SDL window can have only one renderer, so one that already exists is adopted, and
  // DropOutput later treats it like one created here.
  SDL_Renderer* renderer = SDL_GetRenderer(window);
  // Headless drivers draw in software (no GL stack is loaded for them).
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool headless = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
  if (headless) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Outside the headless drivers SDL's own choice is tried first, with software rendering as the
  // fallback.
  if (!renderer && !headless) renderer = SDL_CreateRenderer(window, -1, 0);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) return false;
  g_output.renderer = renderer;
  g_output.windowId = id;
  return true;
}

void ShowInWindow(SDL_Window* window, const PictureView& picture) {
  if (!EnsureRenderer(window)) return;
  const Uint32 sdlFormat = SdlFormatOf(picture.layout);
  const Uint32 textureFormat = sdlFormat ? sdlFormat : static_cast<Uint32>(SDL_PIXELFORMAT_RGB888);
  if (!g_output.texture || g_output.textureFormat != textureFormat ||
      g_output.textureWidth != picture.width || g_output.textureHeight != picture.height) {
    if (g_output.texture) SDL_DestroyTexture(g_output.texture);
    g_output.texture = SDL_CreateTexture(g_output.renderer, textureFormat, SDL_TEXTUREACCESS_STREAMING,
                                         picture.width, picture.height);
    // The null texture makes the next picture try again.
    if (!g_output.texture) return;
    SDL_SetTextureScaleMode(g_output.texture, SDL_ScaleModeNearest);
    g_output.textureFormat = textureFormat;
    g_output.textureWidth = picture.width;
    g_output.textureHeight = picture.height;
  }
  if (sdlFormat) {
    SDL_UpdateTexture(g_output.texture, nullptr, picture.pixels, picture.pitch);
  } else {
    auto& staging = g_output.staging;
    // Rows are packed here whatever the source pitch, which is why the upload below passes width *
    // 4. The vector stays in g_output so that later pictures can reuse its memory.
    staging.resize(static_cast<size_t>(picture.width) * picture.height);
    const PixelConverter convert(picture.layout, kXrgb);
    const int bytes = picture.layout.bytes;
    for (int y = 0; y < picture.height; ++y) {
      const uint8_t* row = picture.pixels + static_cast<ptrdiff_t>(y) * picture.pitch;
      uint32_t* out = staging.data() + static_cast<size_t>(y) * picture.width;
      for (int x = 0; x < picture.width; ++x) out[x] = convert(ReadRawPixel(row + x * bytes, bytes));
    }
    SDL_UpdateTexture(g_output.texture, nullptr, staging.data(), picture.width * 4);
  }
  // The picture fills the window at its aspect ratio: letter-boxed in full
  // screen, scaled by whole window pixels otherwise.
  SDL_RenderSetLogicalSize(g_output.renderer, picture.width, picture.height);
  SDL_SetRenderDrawColor(g_output.renderer, 0, 0, 0, 255);
  // The clear ignores the logical size, so it also blackens the bars around the picture.
  SDL_RenderClear(g_output.renderer);
  SDL_RenderCopy(g_output.renderer, g_output.texture, nullptr, nullptr);
  SDL_RenderPresent(g_output.renderer);
}

}  // namespace

void ShowPicture(HWND window, const PictureView& picture) {
  // An empty picture changes neither the kept frame nor its count.
  if (!picture.pixels || picture.width <= 0 || picture.height <= 0) return;
  std::lock_guard lock(g_mutex);
  const size_t rowBytes = static_cast<size_t>(picture.width) * picture.layout.bytes;
  g_kept.width = picture.width;
  g_kept.height = picture.height;
  // Padding between rows is dropped: a 320 x 200 picture of 1 byte per pixel keeps 64000 bytes,
  // even if its source pitch is larger.
  g_kept.pitch = static_cast<int>(rowBytes);
  g_kept.layout = picture.layout;
  g_kept.bytes.resize(rowBytes * picture.height);
  for (int y = 0; y < picture.height; ++y)
    std::memcpy(g_kept.bytes.data() + rowBytes * y, picture.pixels + static_cast<ptrdiff_t>(y) * picture.pitch,
                rowBytes);
  g_kept.palette.clear();
  // Reads 256 entries, so a palette that is set must have that many.
  if (picture.layout.palette) g_kept.palette.assign(picture.layout.palette, picture.layout.palette + 256);
  // The caller's palette may not outlive this call, so the kept layout holds no pointer to it.
  g_kept.layout.palette = nullptr;
  ++g_kept.count;
  // The checks run left to right, so window->sdl is read only after IsLiveWindow has accepted the
  // window. The caller's picture is drawn, not the kept one, whose layout has lost its palette
  // pointer.
  if (window && IsLiveWindow(window) && window->sdl && OnVideoThread()) ShowInWindow(window->sdl, picture);
}

uint32_t PresentedFrame::Rgb(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  const uint8_t* p = bytes.data() + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * layout.bytes;
  PixelLayout l = layout;
  // Set on a local layout at each call, because a copied frame has its palette entries at another
  // address.
  if (!palette.empty()) l.palette = palette.data();
  return PixelToRgb(l, ReadRawPixel(p, layout.bytes));
}

PresentedFrame LastPresentedFrame() {
  std::lock_guard lock(g_mutex);
  return g_kept;
}

void ResetPresentedFrames() {
  std::lock_guard lock(g_mutex);
  g_kept = PresentedFrame{};
}

void ForgetDisplayWindow(HWND window) {
  std::lock_guard lock(g_mutex);
  // A window other than the one in g_output is left alone, and the kept picture stays readable.
  if (window && window->sdl && g_output.windowId == SDL_GetWindowID(window->sdl)) DropOutput(true);
}
