// Rectangle copies and fills between blocks of pixel rows: the work behind
// Blt, BltFast, BitBlt and the DIB transfers.
#pragma once

#include "platform/display/pixel_layout.h"
#include "platform/window/window_types.h"

#include <cstdint>

struct PixelRows {
  uint8_t* pixels;
  int width, height, pitch;
  PixelLayout layout;
};

// Copies the source rectangle into the destination rectangle, scaled with
// nearest sampling when their sizes differ and converted when the layouts
// differ. The destination rectangle is clipped to its rows (source
// positions follow the unclipped mapping); the source rectangle must lie
// inside its rows. With a key, source pixels equal to it are skipped.
// Overlapping copies within one block work.
void CopyPixelRect(const PixelRows& dest, const RECT& destRect, const PixelRows& source, const RECT& sourceRect,
                   const uint32_t* key);
// Fills the rectangle, clipped to the rows, with one raw value.
void FillPixelRect(const PixelRows& dest, const RECT& rect, uint32_t value);
bool RectInside(const RECT& rect, int width, int height);
