// Picture commands (150) of the demo's events, built from what they do: a
// show of an image, a coded text or a window frame, a move and an erase.
#pragma once

#include "game/data/records/event_records.h"
#include "game/display/picture.h"

#include <cstdint>
#include <string>

namespace demo_pictures {

// The parts of the picture command's mode word.
enum Operation : int32_t { kShow = 0, kMove = 1, kErase = 2 };
enum Kind : int32_t { kFile = 0, kText = 2, kWindow = 3 };
enum Blend : int32_t {
  kAlpha = 0,
  kAdditive = 1,
  kSubtractive = 2,
  kMultiplicative = 3,
  kKeepBlend = kPictureKeepBlend
};
enum Anchor : int32_t { kTopLeft = 0, kCentre = 1, kBottomLeft = 2, kTopRight = 3, kBottomRight = 4 };
constexpr int32_t kZoomXOnly = 2;  // zoom mode: the zoom Y stays 100
constexpr int32_t kKeep = kPictureKeepValue;

// What a show or move gives a picture.
struct Look {
  int32_t x = 0, y = 0, pattern = 1, opacity = 255, zoom = 100, angle = 0, frames = 0, delay = 0;
  int32_t blend = kAlpha, anchor = kTopLeft, zoomMode = 0;
  int32_t sizeX = 2, sizeY = 2;  // the split, or a window frame's size
};

// Shows picture `number` of the kind from the file (image, window skin) or
// the coded text.
EventCommand Show(int32_t number, int32_t kind, const std::string& text, const Look& look, int8_t indent = 0);
EventCommand Move(int32_t number, const Look& look);
// Erases the pictures first to last over the frames.
EventCommand Erase(int32_t first, int32_t last, int32_t frames, int8_t indent = 0);

}  // namespace demo_pictures
