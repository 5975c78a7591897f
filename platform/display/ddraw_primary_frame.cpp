// A present copies the whole back surface onto the whole primary. Instead of
// that copy, the primary shows the back surface's pixels themselves, and the
// display uploads them straight from there (scaled by the display at a
// window scale of 2 or more). Every reader still sees the same picture:
// - before the source's pixels change, the primary keeps them: it takes the
//   source's buffer when the source is about to be written all over (the
//   erase that starts a frame) or freed, handing it a spare one, else it
//   copies them;
// - before the primary's own pixels are read or partly written, the picture
//   is drawn into them (the copy the present left out).
#include "platform/display/ddraw_internal.h"
#include "platform/display/display_output.h"
#include "platform/display/surface_copy.h"

#include <cstring>
#include <utility>

namespace {

const uint8_t* FramePixels(const SurfaceState& p) {
  return p.shown.source ? p.shown.source->pixels.data() : p.shown.held.data();
}

PictureView FrameView(const SurfaceState& p) {
  const ShownFrame& f = p.shown;
  return PictureView{FramePixels(p), f.width, f.height, f.pitch, SurfaceLayout(p), f.scale};
}

// A buffer of n bytes for the primary's next picture or a source's next
// pixels: the spare one where there is one. Whatever it held is about to be
// written over.
ZeroedBytes TakeSpare(SurfaceState& p, size_t n) {
  ZeroedBytes buffer;
  buffer.swap(p.spare);
  DetachPresentedFrame(buffer.data());
  if (buffer.size() != n) buffer = ZeroedBytes(n, PageUse::Dense);
  return buffer;
}

void Unlink(SurfaceState& p) {
  if (p.shown.source) p.shown.source->shownBy = nullptr;
  p.shown.source = nullptr;
}

bool WholeRect(const RECT& r, int width, int height) {
  return r.left == 0 && r.top == 0 && r.right == width && r.bottom == height;
}

}  // namespace

bool PixelsMayMove(const SurfaceState& s) { return !s.pinned && s.locks == 0 && !s.dc; }

bool ShowSurfaceOnPrimary(SurfaceState& p, const RECT& dest, SurfaceState& src, const RECT& sourceRect) {
  if (!p.primary || src.primary || &src == &p || p.locks || p.dc || !PixelsMayMove(src)) return false;
  if (src.shownBy && src.shownBy != &p) return false;
  if (src.width <= 0 || src.height <= 0 || !WholeRect(sourceRect, src.width, src.height)) return false;
  if (!WholeRect(dest, p.width, p.height)) return false;
  const int scale = p.width / src.width;
  if (scale < 1 || p.width != src.width * scale || p.height != src.height * scale) return false;
  const PixelLayout layout = SurfaceLayout(p);
  if (layout.palette || (layout.bytes != 2 && layout.bytes != 4) || !SameLayout(layout, SurfaceLayout(src)))
    return false;
  DropPrimaryPicture(p, true);
  p.shown.source = &src;
  p.shown.width = src.width;
  p.shown.height = src.height;
  p.shown.pitch = src.pitch;
  p.shown.scale = scale;
  src.shownBy = &p;
  return true;
}

void SettleShownSource(SurfaceState& s, bool mayTake) {
  SurfaceState* p = s.shownBy;
  if (!p) return;
  ZeroedBytes buffer = TakeSpare(*p, s.pixels.size());
  Unlink(*p);
  if (mayTake) {
    // The shown pixels stay where they are (the keeper's view of them too).
    std::swap(buffer, s.pixels);
    p->shown.held = std::move(buffer);
  } else {
    std::memcpy(buffer.data(), s.pixels.data(), s.pixels.size());
    p->shown.held = std::move(buffer);
    MovePresentedFrame(s.pixels.data(), FrameView(*p));
  }
}

void SettlePrimaryPicture(SurfaceState& p) {
  if (p.shown.scale == 0) return;
  const ShownFrame& f = p.shown;
  const PixelRows frame{const_cast<uint8_t*>(FramePixels(p)), f.width, f.height, f.pitch, SurfaceLayout(p)};
  const PixelRows own{p.pixels.data(), p.width, p.height, p.pitch, SurfaceLayout(p)};
  CopyPixelRect(own, RECT{0, 0, p.width, p.height}, frame, RECT{0, 0, f.width, f.height}, nullptr);
  MovePresentedFrame(FramePixels(p), PictureView{p.pixels.data(), p.width, p.height, p.pitch, SurfaceLayout(p)});
  DropPrimaryPicture(p, true);
}

void DropPrimaryPicture(SurfaceState& p, bool keeperMovesOn) {
  if (p.shown.scale == 0) return;
  if (!keeperMovesOn) DetachPresentedFrame(FramePixels(p));
  Unlink(p);
  if (!p.shown.held.empty()) p.spare = std::move(p.shown.held);
  p.shown = ShownFrame{};
}

void PresentPrimary(SurfaceState& p) {
  if (p.shown.scale != 0)
    ShowPicture(p.window, FrameView(p));
  else
    ShowPicture(p.window, PictureView{p.pixels.data(), p.width, p.height, p.pitch, SurfaceLayout(p)});
}
