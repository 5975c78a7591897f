// Where presented pictures go: the main window's SDL2 streaming texture
// (nearest-neighbour sampling, the picture letter-boxed when the window is
// larger, as in desktop full screen), and the headless keeper that holds the
// last presented picture for tests.
#pragma once

#include "platform/ddraw.h"
#include "platform/pixel_layout.h"

#include <cstdint>
#include <vector>

struct PictureView {
  const uint8_t* pixels;
  int width, height, pitch;
  PixelLayout layout;
};

// Keeps a copy of the picture and shows it in the window (null: only kept).
// Showing happens on the window's video thread only.
void ShowPicture(HWND window, const PictureView& picture);

struct PresentedFrame {
  int width = 0, height = 0, pitch = 0;
  PixelLayout layout{};
  std::vector<uint8_t> bytes;
  std::vector<PALETTEENTRY> palette;  // 256 entries for a palette picture
  uint64_t count = 0;  // pictures shown since the last reset
  // 0x00RRGGBB of a pixel; 0 outside the picture.
  uint32_t Rgb(int x, int y) const;
};

// The last picture shown (a copy taken under the output's lock).
PresentedFrame LastPresentedFrame();
void ResetPresentedFrames();
// Drops the window's renderer and texture (before the window goes).
void ForgetDisplayWindow(HWND window);
