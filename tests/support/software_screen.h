// A 640 x 480 screen of software images (16- or 32-bit) on a hidden
// window, its back screen the draw screen, started for the lifetime of the
// object; graphs can be made, loaded and drawn, and the back screen's
// pixels read. Everything is ended and reset again afterwards.
#pragma once

#include "platform/window.h"

#include <cstdint>

struct MEMIMG;

class SoftwareScreen {
public:
  explicit SoftwareScreen(int bits = 32);
  ~SoftwareScreen();
  SoftwareScreen(const SoftwareScreen&) = delete;
  SoftwareScreen& operator=(const SoftwareScreen&) = delete;

  bool Started() const { return started_; }
  MEMIMG& BackImage();
  // The back screen's pixel as 0x00RRGGBB (16-bit pixels widened by
  // shifting).
  uint32_t Rgb(int x, int y);
  // Fills the back screen with one colour.
  void Fill(uint32_t rgb);

private:
  HWND window_ = nullptr;
  bool started_ = false;
};
