// Shared inside the DirectDraw stand-in: the state behind a surface.
#pragma once

#include "platform/ddraw.h"
#include "platform/pixel_layout.h"

#include <vector>

struct SurfaceState {
  ULONG references = 1;
  DWORD caps = 0;
  int width = 0, height = 0, pitch = 0;
  DDPIXELFORMAT format{};
  std::vector<uint8_t> pixels;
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
// Follows the window's client size (window-mode primary).
void SyncPrimaryToWindow(SurfaceState& s);
// The client origin that desktop coordinates on a window-mode primary
// carry; (0, 0) for every other surface.
POINT SurfaceOrigin(const SurfaceState& s);
