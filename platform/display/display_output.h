// Where presented pictures go: the main window's SDL2 streaming texture
// (nearest-neighbour sampling, the picture letter-boxed when the window is
// larger, as in desktop full screen), and the headless keeper that holds the
// last presented picture for tests.
#pragma once

#include "platform/display/ddraw.h"
#include "platform/display/pixel_layout.h"

#include <cstdint>
#include <vector>

struct PictureView {
  const uint8_t* pixels;
  int width, height, pitch;
  PixelLayout layout;
  int scale = 1;  // shown with each pixel as a scale x scale block
};

// Shows the picture in the window (null: only kept) and keeps it as the
// last presented frame. Showing happens on the window's video thread only.
// The keeper refers to the picture's pixels rather than copying them: their
// owner calls DetachPresentedFrame before it writes them other than for a
// new present (a write lock, a device context), moves or frees them.
void ShowPicture(HWND window, const PictureView& picture);
// Copies the kept frame now when it still refers to these pixels.
void DetachPresentedFrame(const uint8_t* pixels);
// The kept frame, when it still refers to the pixels at from, refers to
// the same picture in `to` from now on.
void MovePresentedFrame(const uint8_t* from, const PictureView& to);

struct PresentedFrame {
  int width = 0, height = 0, pitch = 0;
  PixelLayout layout{};
  std::vector<uint8_t> bytes;
  std::vector<PALETTEENTRY> palette;  // 256 entries for a palette picture
  uint64_t count = 0;                 // pictures shown since the last reset
  // 0x00RRGGBB of a pixel; 0 outside the picture.
  uint32_t Rgb(int x, int y) const;
};

// The last picture shown (a copy taken under the output's lock), scaled
// pictures as they are shown. Read it on the thread that draws: until its
// pixels are detached the frame is read from them.
PresentedFrame LastPresentedFrame();
void ResetPresentedFrames();
// Drops the window's renderer and texture (before the window goes).
void ForgetDisplayWindow(HWND window);
