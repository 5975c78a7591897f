// Shared inside the DirectDraw stand-in: the state behind a surface.
#pragma once

#include "platform/display/ddraw.h"
#include "platform/display/pixel_layout.h"
#include "platform/zeroed_bytes.h"

struct SurfaceState;

// What a primary shows after a present that put another surface's whole
// picture on it at a whole-number scale without copying it
// (ddraw_primary_frame.cpp): that surface's pixels while they stay as they
// were, then a copy of them. The primary's own pixels are brought up to date
// only when they are read or partly written.
struct ShownFrame {
  SurfaceState* source = nullptr;  // the surface shown, unchanged since the present
  ZeroedBytes held;                // its pixels as they were, once it changed
  int width = 0, height = 0, pitch = 0;
  int scale = 0;  // 0: the primary shows its own pixels
};

struct SurfaceState {
  ULONG references = 1;
  DWORD caps = 0;
  int width = 0, height = 0, pitch = 0;
  DDPIXELFORMAT format{};
  ZeroedBytes pixels;
  bool hasKey = false;
  DDCOLORKEY key{};
  int locks = 0;
  bool writtenWhileLocked = false;
  bool lost = false;
  // The primary: the window it shows in, and whether it is that window's
  // client area (window mode) rather than a full-screen flip chain.
  bool primary = false;
  bool windowed = false;
  HWND window = nullptr;
  IDirectDrawSurface7* back = nullptr;     // attached back buffer (reference held)
  IDirectDrawSurface7* zbuffer = nullptr;  // attached Z buffer (reference held)
  IDirectDrawClipper* clipper = nullptr;
  IDirectDrawPalette* palette = nullptr;
  HDC dc = nullptr;
  // A primary: the picture it shows instead of its own pixels, and a buffer
  // kept for the next one. Any surface: the primary that shows its pixels,
  // and whether its rows were handed out for good (Memory), so never move.
  ShownFrame shown;
  ZeroedBytes spare;
  SurfaceState* shownBy = nullptr;
  bool pinned = false;
};

struct SurfaceAccess {
  static SurfaceState& Of(IDirectDrawSurface7* s) { return *s->state_; }
  static IDirectDrawSurface7* Make() { return new IDirectDrawSurface7(); }
};

// Allocates rows for the size and format; false when too large.
bool AllocateSurfacePixels(SurfaceState& s, int width, int height);
PixelLayout SurfaceLayout(const SurfaceState& s);
// Shows the primary's picture in its window (and keeps it).
void PresentPrimary(SurfaceState& s);

// --- A primary showing another surface's picture (ddraw_primary_frame.cpp).
// A copy of the whole of src onto the whole primary at a whole-number scale,
// in the same layout, done by showing src's pixels: true when taken (neither
// surface locked or in a device context, src's rows not handed out for
// good), false when the copy must be made.
bool ShowSurfaceOnPrimary(SurfaceState& primary, const RECT& dest, SurfaceState& src, const RECT& sourceRect);
// Before s's pixels change, when a primary shows them: the primary keeps
// them, taking the buffer when mayTake (s is about to be written all over or
// freed), else a copy.
void SettleShownSource(SurfaceState& s, bool mayTake);
// Before a primary's own pixels are read or partly written: the picture it
// shows drawn into them.
void SettlePrimaryPicture(SurfaceState& primary);
// The primary's shown picture given up: its pixels are about to be written
// all over, resized or freed. keeperMovesOn: a new picture is shown at once,
// so the headless keeper need not copy the old one.
void DropPrimaryPicture(SurfaceState& primary, bool keeperMovesOn);
// True when the surface's buffer may be replaced by another.
bool PixelsMayMove(const SurfaceState& s);
// Follows the window's client size (window-mode primary).
void SyncPrimaryToWindow(SurfaceState& s);
// The client origin that desktop coordinates on a window-mode primary
// carry; (0, 0) for every other surface.
POINT SurfaceOrigin(const SurfaceState& s);
