/*
 * Graphs are built by writing the caller's pixels into a temporary image and transferring it, and
 * results are checked by reading the whole back screen into one 640 x 480 array of 0x00RRGGBB.
 * Both screen paths and both colour depths end in that same form, so tests can compare frames
 * directly.
 */
#include "tests/engine/graphics/direct3d/draw3d_fixture.h"

#include "engine/graphics/direct3d/direct3d_state.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/draw/draw_entries.h"
#include "engine/graphics/graphs/graph_image.h"
#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/graphs/memimg.h"

#include <cstring>

ScreenDraws::ScreenDraws(int bits, ScreenPath path) : screen_(bits, path) {}

int ScreenDraws::Graph(int width, int height, const std::function<uint32_t(int, int)>& pixel, bool alpha) {
  GraphImage image{};
  if ((alpha ? AllocGraphImage32(width, height, &image) : AllocGraphImage24(width, height, &image)) != 0) return -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t argb = pixel(x, y);
      PutGraphImagePixel(&image, x, y, argb >> 16 & 0xFF, argb >> 8 & 0xFF, argb & 0xFF, argb >> 24);
    }
  const int graph = CreateGraphWithImage(width, height, 1, alpha ? 1 : 0, 0);
  const int result =
      graph >= 0 ? TransferImageRectToGraph(image, nullptr, IntRect{0, 0, width, height}, 0, 0, graph) : -1;
  FreeGraphImage(&image);
  return result == 0 ? graph : -1;
}

std::vector<uint32_t> ScreenDraws::Frame() {
  // Ends the scene before the pixels are read; otherwise queued 3D draws could be absent from the
  // frame.
  EndSceneCurrentDevice();
  std::vector<uint32_t> frame;
  const uint8_t* pixels = nullptr;
  int pitch = 0, bytes = 0;
  IDirectDrawSurface7* surface = nullptr;
  if (ScreenDevice.softwareScreensExist) {
    const MEMIMG& image = ScreenDevice.backImage;
    pixels = image.pixels, pitch = image.pitch, bytes = MemImgBytesPerPixel(image);
  } else {
    surface = GetBackSurface();
    DDSURFACEDESC2 desc{};
    // A missing surface or failed lock gives an empty frame, so callers can tell failure by its
    // size.
    if (surface == nullptr || surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr) != DD_OK) return frame;
    pixels = static_cast<const uint8_t*>(desc.lpSurface), pitch = desc.lPitch;
    bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
  }
  frame.reserve(640 * 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const uint8_t* at = pixels + y * pitch + x * bytes;
      if (bytes == 2) {
        uint16_t v;
        std::memcpy(&v, at, 2);
        // Widens 5:6:5 by shifting alone, leaving the low bits zero: 0xFFFF becomes 0xF8FCF8, not
        // 0xFFFFFF.
        frame.push_back((v >> 11 & 0x1Fu) << 19 | (v >> 5 & 0x3Fu) << 10 | (v & 0x1Fu) << 3);
      } else {
        uint32_t v;
        std::memcpy(&v, at, 4);
        frame.push_back(v & 0xFFFFFF);
      }
    }
  // The surface stays null in software images, where nothing was locked.
  if (surface != nullptr) surface->Unlock(nullptr);
  return frame;
}

// Each call reads back the whole screen; to check many pixels, take Frame() once.
uint32_t ScreenDraws::Rgb(int x, int y) { return Frame()[static_cast<size_t>(y) * 640 + x]; }

void ScreenDraws::Fill(uint32_t rgb) {
  FillRectangle(0, 0, 640, 480, PackScreenColor(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF));
}

uint32_t DistinctTexel(int x, int y) {
  const uint32_t i = static_cast<uint32_t>(y * 9 + x + 1);
  // Odd multipliers keep red and blue distinct over 32 successive i, and green changes with each
  // further 32. At (0, 0), i is 1 and the colour 0x382458.
  const uint32_t r = (i * 7 & 31) << 3, g = (((i >> 5) * 21 + 9) & 63) << 2, b = (i * 11 & 31) << 3;
  return 0xFF000000u | r << 16 | g << 8 | b;
}
