/*
 * Keeps the pixels of DirectDraw surfaces in memory and carries out locks, fills, copies and flips
 * on them in software. A write first settles any picture shared between a primary and its source,
 * then changes the pixels, then presents them if the surface is the primary. A windowed primary
 * follows its window's client area, so the drawing calls match its size before they translate any
 * rectangle. Lock, Unlock, Blt and BltFast pass through a recorder for tests. Links between
 * surfaces, clippers and palettes are counted references, given back when the count of their
 * holder reaches zero.
 */
#include "platform/display/ddraw_internal.h"
#include "platform/display/display_output.h"
#include "platform/display/gdi_blit.h"
#include "platform/display/surface_copy.h"
#include "platform/display/virtual_display.h"
#include "platform/window/window.h"

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

namespace {

std::atomic<int> g_liveSurfaces{0};

// Points into the current buffer, so take it after BeforeWrite, which may swap that buffer for
// another.
PixelRows RowsOf(SurfaceState& s) { return PixelRows{s.pixels.data(), s.width, s.height, s.pitch, SurfaceLayout(s)}; }

// The rectangle in the surface's own pixels: a null rectangle is the whole
// surface; desktop coordinates on a window-mode primary lose the origin.
RECT LocalRect(const SurfaceState& s, const RECT* rect) {
  if (!rect) return RECT{0, 0, s.width, s.height};
  const POINT o = SurfaceOrigin(s);
  // With the client area at (100, 50) on the desktop, {110, 60, 210, 160} becomes {10, 10, 110,
  // 110}.
  return RECT{rect->left - o.x, rect->top - o.y, rect->right - o.x, rect->bottom - o.y};
}

// The primary clips to its picture; other surfaces refuse rectangles that
// leave them.
bool AcceptRect(const SurfaceState& s, const RECT& r) {
  // Inverted rectangles are refused even on the primary; empty ones pass this test.
  if (r.left > r.right || r.top > r.bottom) return false;
  return s.primary || RectInside(r, s.width, s.height);
}

void AfterWrite(SurfaceState& s) {
  if (s.primary) PresentPrimary(s);
}

// Before a write into d (of rect, local): a primary that shows d's pixels
// keeps them, taking the buffer when the write covers all of d and leaves
// nothing of it to read (whole); a primary showing another picture draws it
// into its own pixels first, or gives it up when the write covers it all.
void BeforeWrite(SurfaceState& d, const RECT& rect, bool whole) {
  // The comparisons allow overhang because a primary accepts rectangles larger than itself.
  const bool all = whole && rect.left <= 0 && rect.top <= 0 && rect.right >= d.width && rect.bottom >= d.height;
  // A surface that is pinned, locked or has a device context must keep its buffer, so the primary
  // then gets a copy.
  SettleShownSource(d, all && PixelsMayMove(d));
  if (all)
    DropPrimaryPicture(d, true);
  else
    SettlePrimaryPicture(d);
}

}  // namespace

// Replaces the pixels and the size together; the old contents are not carried over. On false the
// surface is left as it was.
bool AllocateSurfacePixels(SurfaceState& s, int width, int height) {
  const int bytes = PixelFormatBytes(s.format);
  if (width < 0 || height < 0 || width > 65535 || height > 65535 || bytes <= 0) return false;
  s.width = width;
  s.height = height;
  // Rows are padded to a multiple of 16 bytes: 101 pixels of 2 bytes take 202 bytes, and the pitch
  // becomes 208.
  s.pitch = (width * bytes + 15) / 16 * 16;
  // The old buffer is about to be freed, so a primary showing it may simply take it. The next two
  // calls make the display copy out whatever it still refers to, which must happen before the
  // assignment.
  SettleShownSource(s, true);
  DropPrimaryPicture(s, false);
  DetachPresentedFrame(s.pixels.data());
  // The product is formed in size_t because the largest permitted sizes overflow an int. At least
  // one byte is allocated, so a zero-sized surface still has a buffer.
  s.pixels = ZeroedBytes(std::max<size_t>(static_cast<size_t>(s.pitch) * height, 1), PageUse::Dense);
  return true;
}

PixelLayout SurfaceLayout(const SurfaceState& s) {
  return LayoutOfFormat(s.format, s.palette ? s.palette->Entries() : nullptr);
}

POINT SurfaceOrigin(const SurfaceState& s) {
  POINT origin{0, 0};
  if (s.primary && s.windowed && s.window) ClientToScreen(s.window, &origin);
  return origin;
}

// Call this before computing rectangles or taking pixel pointers, since a resize changes the size
// and replaces the buffer.
void SyncPrimaryToWindow(SurfaceState& s) {
  if (!s.primary || !s.windowed || !s.window) return;
  RECT client{};
  if (!GetClientRect(s.window, &client)) return;
  // An empty client area keeps the old size and pixels instead of shrinking the surface to
  // nothing.
  if (client.right > 0 && client.bottom > 0 && (client.right != s.width || client.bottom != s.height))
    AllocateSurfacePixels(s, client.right, client.bottom);
}

IDirectDrawSurface7::IDirectDrawSurface7() : state_(std::make_unique<SurfaceState>()) { ++g_liveSurfaces; }

IDirectDrawSurface7::~IDirectDrawSurface7() { --g_liveSurfaces; }

ULONG IDirectDrawSurface7::AddRef() { return ++state_->references; }

ULONG IDirectDrawSurface7::Release() {
  // Held in a local because the state is gone after the delete.
  const ULONG left = --state_->references;
  if (left == 0) {
    SurfaceState& s = *state_;
    // If this drops the last reference to a back surface shown here, that surface's own Release
    // hands its buffer to this primary, so the picture survives until it is dropped below.
    if (s.back) s.back->Release();
    if (s.zbuffer) s.zbuffer->Release();
    if (s.clipper) s.clipper->Release();
    if (s.palette) s.palette->Release();
    if (s.dc) DeleteSurfaceDC(s.dc);
    SettleShownSource(s, true);
    // Also clears the link in a source that outlives this primary, which would otherwise point at
    // freed state. No present follows, so the display copies the picture now.
    DropPrimaryPicture(s, false);
    DetachPresentedFrame(s.pixels.data());
    delete this;
  }
  return left;
}

SurfaceMemory IDirectDrawSurface7::Memory() {
  SyncPrimaryToWindow(*state_);
  // The caller may read and write the rows from now on, directly.
  SettleShownSource(*state_, false);
  SettlePrimaryPicture(*state_);
  // From now on a copy of this surface to the primary really copies, because the caller's direct
  // writes could not be noticed in a shared buffer.
  state_->pinned = true;
  // The last presented picture must not change under the caller's writes, so the display takes its
  // own copy.
  DetachPresentedFrame(state_->pixels.data());
  return SurfaceMemory{state_->pixels.data(), state_->width, state_->height, state_->pitch, state_->format};
}

namespace {

HRESULT LockSurface(IDirectDrawSurface7* self, RECT* rect, DDSURFACEDESC2* desc, DWORD flags) {
  SurfaceState& s = SurfaceAccess::Of(self);
  if (!desc) return DDERR_INVALIDPARAMS;
  if (s.lost) return DDERR_SURFACELOST;
  SyncPrimaryToWindow(s);
  const RECT r = LocalRect(s, rect);
  if (!RectInside(r, s.width, s.height)) return DDERR_INVALIDRECT;
  // A read-only lock leaves a primary showing these pixels as it is. Discarding the contents lets
  // that primary take the buffer, as the caller gives up what was in it.
  if (!(flags & DDLOCK_READONLY)) SettleShownSource(s, (flags & DDLOCK_DISCARDCONTENTS) && PixelsMayMove(s));
  // Needed for read-only locks too: the primary's own pixels may lack the picture it shows.
  SettlePrimaryPicture(s);
  // Overwrites the whole description, so the pointer and its flags are set afterwards.
  self->GetSurfaceDesc(desc);
  desc->dwFlags |= DDSD_LPSURFACE | DDSD_PITCH;
  // With a pitch of 208 and 2-byte pixels, left 10 and top 3 give an offset of 3 * 208 + 20 = 644
  // bytes.
  desc->lpSurface = s.pixels.data() + static_cast<ptrdiff_t>(r.top) * s.pitch +
                    static_cast<ptrdiff_t>(r.left) * PixelFormatBytes(s.format);
  ++s.locks;
  if (!(flags & DDLOCK_READONLY)) {
    s.writtenWhileLocked = true;
    DetachPresentedFrame(s.pixels.data());
  }
  return DD_OK;
}

HRESULT UnlockSurface(IDirectDrawSurface7* self) {
  SurfaceState& s = SurfaceAccess::Of(self);
  if (s.locks == 0) return DDERR_NOTLOCKED;
  // Nested locks present once, at the last unlock, and only if one of them was for writing.
  if (--s.locks == 0 && s.writtenWhileLocked) {
    s.writtenWhileLocked = false;
    AfterWrite(s);
  }
  return DD_OK;
}

// The copy of Blt and BltFast, once both rectangles are accepted. A copy of
// a whole surface onto the whole primary shows the surface's pixels instead.
HRESULT CopySurfaceRect(SurfaceState& s, const RECT& d, SurfaceState& src, const RECT& sr, bool keyed) {
  // The source may itself be a primary showing another surface's picture; its own pixels must hold
  // that picture before they are read.
  SettlePrimaryPicture(src);
  if (!keyed && ShowSurfaceOnPrimary(s, d, src, sr)) {
    PresentPrimary(s);
    return DD_OK;
  }
  // A keyed copy leaves some old pixels in place and a copy within one surface reads them, so
  // neither may discard the contents.
  BeforeWrite(s, d, !keyed && &src != &s);
  // The key is a single raw pixel value; the high end of the range is not used.
  const uint32_t key = src.key.dwColorSpaceLowValue;
  CopyPixelRect(RowsOf(s), d, RowsOf(src), sr, keyed ? &key : nullptr);
  AfterWrite(s);
  return DD_OK;
}

HRESULT BltSurface(IDirectDrawSurface7* self, RECT* dest, IDirectDrawSurface7* source, RECT* sourceRect, DWORD flags,
                   DDBLTFX* fx) {
  SurfaceState& s = SurfaceAccess::Of(self);
  if (s.lost || (source && SurfaceAccess::Of(source).lost)) return DDERR_SURFACELOST;
  SyncPrimaryToWindow(s);
  const RECT d = LocalRect(s, dest);
  if (!AcceptRect(s, d)) return DDERR_INVALIDRECT;
  // Fills ignore the source. If both fill flags are set, the colour is used.
  if (flags & (DDBLT_COLORFILL | DDBLT_DEPTHFILL)) {
    if (!fx) return DDERR_INVALIDPARAMS;
    BeforeWrite(s, d, true);
    FillPixelRect(RowsOf(s), d, (flags & DDBLT_COLORFILL) ? fx->dwFillColor : fx->dwFillDepth);
    AfterWrite(s);
    return DD_OK;
  }
  if (!source) return DDERR_INVALIDPARAMS;
  SurfaceState& src = SurfaceAccess::Of(source);
  SyncPrimaryToWindow(src);
  const RECT sr = LocalRect(src, sourceRect);
  // Unlike the destination, the source must lie inside its surface even when it is a primary.
  if (!RectInside(sr, src.width, src.height)) return DDERR_INVALIDRECT;
  // Asking for a keyed copy from a source without a key gives a plain copy.
  const bool keyed = (flags & DDBLT_KEYSRC) && src.hasKey;
  return CopySurfaceRect(s, d, src, sr, keyed);
}

HRESULT BltFastSurface(IDirectDrawSurface7* self, DWORD x, DWORD y, IDirectDrawSurface7* source, RECT* sourceRect,
                       DWORD flags) {
  SurfaceState& s = SurfaceAccess::Of(self);
  if (!source) return DDERR_INVALIDPARAMS;
  SurfaceState& src = SurfaceAccess::Of(source);
  if (s.lost || src.lost) return DDERR_SURFACELOST;
  SyncPrimaryToWindow(s);
  SyncPrimaryToWindow(src);
  const RECT sr = LocalRect(src, sourceRect);
  if (!RectInside(sr, src.width, src.height)) return DDERR_INVALIDRECT;
  const LONG lx = static_cast<LONG>(x), ly = static_cast<LONG>(y);
  // The destination takes the source's size, so nothing is scaled. At (110, 60), a 64 x 32 source
  // gives {110, 60, 174, 92}; with the window origin at (100, 50) that is {10, 10, 74, 42}
  // locally.
  const RECT desktop{lx, ly, lx + (sr.right - sr.left), ly + (sr.bottom - sr.top)};
  const RECT d = LocalRect(s, &desktop);
  if (!AcceptRect(s, d)) return DDERR_INVALIDRECT;
  return CopySurfaceRect(s, d, src, sr, (flags & DDBLTFAST_SRCCOLORKEY) && src.hasKey);
}

// The calls recorded for tests: this thread's, while recording is on.
thread_local bool g_recording = false;
thread_local std::vector<SurfaceCall> g_calls;

// The operation runs while the arguments are evaluated, so a call is recorded once finished,
// failures included.
HRESULT Noted(SurfaceCall call, HRESULT result) {
  if (g_recording) {
    call.result = result;
    g_calls.push_back(call);
  }
  return result;
}

// A null rectangle is recorded as all zeros, the same as an explicit empty one at the origin.
RECT RectOrNone(const RECT* rect) { return rect ? *rect : RECT{0, 0, 0, 0}; }

}  // namespace

HRESULT IDirectDrawSurface7::Lock(RECT* rect, DDSURFACEDESC2* desc, DWORD flags, HANDLE) {
  return Noted(SurfaceCall{SurfaceCall::Kind::Lock, this, nullptr, RectOrNone(rect), 0, 0, flags, DD_OK},
               LockSurface(this, rect, desc, flags));
}

HRESULT IDirectDrawSurface7::Unlock(RECT* rect) {
  return Noted(SurfaceCall{SurfaceCall::Kind::Unlock, this, nullptr, RectOrNone(rect), 0, 0, 0, DD_OK},
               UnlockSurface(this));
}

HRESULT IDirectDrawSurface7::Blt(RECT* dest, IDirectDrawSurface7* source, RECT* sourceRect, DWORD flags, DDBLTFX* fx) {
  return Noted(SurfaceCall{SurfaceCall::Kind::Blt, this, source, RectOrNone(dest), 0, 0, flags, DD_OK},
               BltSurface(this, dest, source, sourceRect, flags, fx));
}

HRESULT IDirectDrawSurface7::BltFast(DWORD x, DWORD y, IDirectDrawSurface7* source, RECT* sourceRect, DWORD flags) {
  return Noted(SurfaceCall{SurfaceCall::Kind::BltFast, this, source, RectOrNone(sourceRect), static_cast<LONG>(x),
                           static_cast<LONG>(y), flags, DD_OK},
               BltFastSurface(this, x, y, source, sourceRect, flags));
}

HRESULT IDirectDrawSurface7::Flip(IDirectDrawSurface7*, DWORD flags) {
  SurfaceState& s = *state_;
  if (!s.primary || !s.back) return DDERR_NOTFLIPPABLE;
  if (s.lost) return DDERR_SURFACELOST;
  SurfaceState& back = *s.back->state_;
  // Only the buffers change places, not the sizes or pitches, so both surfaces must agree on them.
  if (back.pixels.size() != s.pixels.size() || back.pitch != s.pitch) return DDERR_GENERIC;
  // Draws the shown picture into the primary's own pixels before the swap, so the back surface
  // receives the picture that was on screen. This also ends the link if the source was that back
  // surface.
  SettlePrimaryPicture(s);
  SettleShownSource(back, false);
  if (!(flags & DDFLIP_NOVSYNC)) VirtualDisplayWaitBlankBegin();
  std::swap(s.pixels, back.pixels);
  PresentPrimary(s);
  return DD_OK;
}

HRESULT IDirectDrawSurface7::GetAttachedSurface(DDSCAPS2* caps, IDirectDrawSurface7** out) {
  if (!caps || !out) return DDERR_INVALIDPARAMS;
  IDirectDrawSurface7* found = nullptr;
  if ((caps->dwCaps & DDSCAPS_BACKBUFFER) && state_->back) found = state_->back;
  // When both kinds are asked for, the z-buffer wins.
  if ((caps->dwCaps & DDSCAPS_ZBUFFER) && state_->zbuffer) found = state_->zbuffer;
  if (!found) return DDERR_NOTFOUND;
  // The caller owns this reference and must release it.
  found->AddRef();
  *out = found;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::AddAttachedSurface(IDirectDrawSurface7* surface) {
  if (!surface || surface == this) return DDERR_INVALIDPARAMS;
  // The new surface's own caps pick the slot; whatever is not a z-buffer goes into the back slot,
  // and each slot holds one surface.
  const bool z = (surface->state_->caps & DDSCAPS_ZBUFFER) != 0;
  IDirectDrawSurface7*& slot = z ? state_->zbuffer : state_->back;
  if (slot) return DDERR_SURFACEBUSY;
  surface->AddRef();
  slot = surface;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::DeleteAttachedSurface(DWORD, IDirectDrawSurface7* surface) {
  // One call empties one slot: with a null surface the z-buffer goes first, and a second call is
  // needed for the back surface.
  for (IDirectDrawSurface7** slot : {&state_->zbuffer, &state_->back}) {
    if (*slot && (surface == nullptr || *slot == surface)) {
      (*slot)->Release();
      *slot = nullptr;
      return DD_OK;
    }
  }
  return DDERR_NOTFOUND;
}

HRESULT IDirectDrawSurface7::EnumAttachedSurfaces(void* context, EnumSurfacesCallback callback) {
  if (!callback) return DDERR_INVALIDPARAMS;
  for (IDirectDrawSurface7* attached : {state_->back, state_->zbuffer}) {
    if (!attached) continue;
    DDSURFACEDESC2 desc{};
    attached->GetSurfaceDesc(&desc);
    // A callback result of zero ends the enumeration, which still reports success.
    if (callback(attached, &desc, context) == 0) break;
  }
  return DD_OK;
}

HRESULT IDirectDrawSurface7::SetColorKey(DWORD flags, DDCOLORKEY* key) {
  if (!(flags & DDCKEY_SRCBLT)) return DDERR_UNSUPPORTED;
  // A null key removes the colour key, and keyed copies from this surface become plain ones.
  state_->hasKey = key != nullptr;
  if (key) state_->key = *key;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::GetColorKey(DWORD flags, DDCOLORKEY* key) {
  if (!(flags & DDCKEY_SRCBLT) || !key) return DDERR_INVALIDPARAMS;
  if (!state_->hasKey) return DDERR_NOTFOUND;
  *key = state_->key;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::GetDC(HDC* dc) {
  if (!dc) return DDERR_INVALIDPARAMS;
  if (state_->lost) return DDERR_SURFACELOST;
  // One context at a time; while it is out, PixelsMayMove keeps the buffer where it is.
  if (state_->dc) return DDERR_SURFACEBUSY;
  SyncPrimaryToWindow(*state_);
  SettleShownSource(*state_, false);
  SettlePrimaryPicture(*state_);
  DetachPresentedFrame(state_->pixels.data());  // drawing through the context writes them
  state_->dc = CreateSurfaceDC(this);
  *dc = state_->dc;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::ReleaseDC(HDC dc) {
  if (!dc || dc != state_->dc) return DDERR_INVALIDPARAMS;
  DeleteSurfaceDC(dc);
  state_->dc = nullptr;
  // Drawing through the context is not tracked, so a primary is presented even if nothing was
  // drawn.
  AfterWrite(*state_);
  return DD_OK;
}

HRESULT IDirectDrawSurface7::GetSurfaceDesc(DDSURFACEDESC2* desc) {
  if (!desc) return DDERR_INVALIDPARAMS;
  SurfaceState& s = *state_;
  // Makes the reported size match the window's current client area.
  SyncPrimaryToWindow(s);
  *desc = DDSURFACEDESC2{};
  desc->dwSize = sizeof(DDSURFACEDESC2);
  desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
  desc->dwWidth = static_cast<DWORD>(s.width);
  desc->dwHeight = static_cast<DWORD>(s.height);
  desc->lPitch = s.pitch;
  desc->ddpfPixelFormat = s.format;
  desc->ddsCaps.dwCaps = s.caps;
  if (s.hasKey) {
    desc->dwFlags |= DDSD_CKSRCBLT;
    desc->ddckCKSrcBlt = s.key;
  }
  return DD_OK;
}

HRESULT IDirectDrawSurface7::GetCaps(DDSCAPS2* caps) {
  if (!caps) return DDERR_INVALIDPARAMS;
  *caps = DDSCAPS2{state_->caps, 0, 0, 0};
  return DD_OK;
}

HRESULT IDirectDrawSurface7::GetPixelFormat(DDPIXELFORMAT* format) {
  if (!format) return DDERR_INVALIDPARAMS;
  *format = state_->format;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::IsLost() { return state_->lost ? DDERR_SURFACELOST : DD_OK; }

HRESULT IDirectDrawSurface7::Restore() {
  // Only the flag is cleared; the pixels are left as they are.
  state_->lost = false;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::SetClipper(IDirectDrawClipper* clipper) {
  // The new reference is taken before the old one is dropped, so setting the same clipper again
  // cannot destroy it in between.
  if (clipper) clipper->AddRef();
  if (state_->clipper) state_->clipper->Release();
  state_->clipper = clipper;
  HWND window = nullptr;
  // The window stays set when the clipper is removed, and the primary goes on presenting to it.
  if (clipper && clipper->GetHWnd(&window) == DD_OK && window) state_->window = window;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::GetClipper(IDirectDrawClipper** clipper) {
  if (!clipper) return DDERR_INVALIDPARAMS;
  if (!state_->clipper) return DDERR_NOTFOUND;
  state_->clipper->AddRef();
  *clipper = state_->clipper;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::SetPalette(IDirectDrawPalette* palette) {
  // Same order as in SetClipper, for the same reason.
  if (palette) palette->AddRef();
  if (state_->palette) state_->palette->Release();
  state_->palette = palette;
  return DD_OK;
}

HRESULT IDirectDrawSurface7::GetPalette(IDirectDrawPalette** palette) {
  if (!palette) return DDERR_INVALIDPARAMS;
  if (!state_->palette) return DDERR_NOTFOUND;
  state_->palette->AddRef();
  *palette = state_->palette;
  return DD_OK;
}

void SimulateSurfaceLoss(IDirectDrawSurface7* surface) {
  if (surface) SurfaceAccess::Of(surface).lost = true;
}

int CountLiveSurfaces() { return g_liveSurfaces.load(); }

void RecordSurfaceCalls(bool on) {
  g_recording = on;
  // Switching recording off also discards the list, so read the calls first.
  g_calls.clear();
}

std::vector<SurfaceCall> RecordedSurfaceCalls() { return g_calls; }
