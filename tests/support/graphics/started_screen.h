// A started 640 x 480 display (16- or 32-bit) in software images, DirectDraw
// (surfaces and 2D graphs, Direct3D disabled) or Direct3D (the default path:
// graphs are textures of the stand-in device, draws go through it), on a
// window of its own, its back screen the draw screen, for the lifetime of the
// object; graphs can be made, loaded and drawn, and the back screen's pixels
// read. Everything is ended and reset again afterwards. Tests and benchmarks
// share it.
#pragma once

#include "platform/window/window.h"
#include "tests/support/environment/cleared_end_request.h"

#include <cstdint>

struct MEMIMG;

enum class ScreenPath { SoftwareImages, DirectDraw, Direct3D };

class StartedScreen {
public:
  // A visible window is shown (the benchmarks' full-screen window); tests
  // keep it hidden.
  explicit StartedScreen(int bits = 32, ScreenPath path = ScreenPath::SoftwareImages, bool visible = false);
  ~StartedScreen();
  StartedScreen(const StartedScreen&) = delete;
  StartedScreen& operator=(const StartedScreen&) = delete;

  bool Started() const { return started_; }
  // The back screen's image in software images.
  MEMIMG& BackImage();
  // The back screen's pixel as 0x00RRGGBB (16-bit pixels widened by
  // shifting): the image's in software images, else the back surface's.
  uint32_t Rgb(int x, int y);
  // Fills the back screen with one colour (software images).
  void Fill(uint32_t rgb);

private:
  ClearedEndRequest endRequest_;
  HWND window_ = nullptr;
  bool started_ = false;
};
