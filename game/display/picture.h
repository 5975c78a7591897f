// One picture on the screen: an image cut into cells, a coded text or a
// nine-piece window frame, placed by number and moved, turned, zoomed,
// tinted, faded and erased over a number of ticks. Every value that moves
// is a pair (target, start) read through the value rule below; the effects
// (flash, tone, offset, shake, zoom about a point) count down on their own.
// A plain record, copied by value with its list.
#pragma once

#include "game/display/text_renderer.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Given as pattern, opacity, angle or zoom, leaves that target as it is.
constexpr int32_t kPictureKeepValue = -1000000;
// Given as the blend kind, leaves it as it is.
constexpr int32_t kPictureKeepBlend = 15;
// Set in a packed colour argument: the colour stays as it is.
constexpr int32_t kPictureKeepColour = 1 << 24;
// A packed colour (bits 16-23 red, 8-15 green, 0-7 blue, each 0-200) with
// every channel at its neutral 100.
constexpr int32_t kNeutralPackedColour = 100 << 16 | 100 << 8 | 100;

// A value that moves: the target first, then the start.
struct PicturePair {
  int32_t target = 0;
  int32_t start = 0;
  bool operator==(const PicturePair&) const = default;
};

// A show, move or erase waiting for its countdown: the file name (file and
// window shows) or source text (string shows), and the ints: countdown,
// kind, then the command's arguments in the layout of its kind.
struct DelayedPictureCommand {
  std::string text;
  std::vector<int32_t> ints;
  bool operator==(const DelayedPictureCommand&) const = default;
};

struct Picture {
  // Handles of the whole image and of its cells, owned by the picture image
  // cache; 0 and none while no image is attached.
  int32_t image = 0;
  TextRenderState textState;  // a string picture's text
  std::vector<int32_t> cells;
  std::string previousFileName;
  std::string currentFileName;  // relative to the data folder; empty for a string picture
  PicturePair x, y;
  PicturePair pattern{1, 1};  // cell number from 1; only the target is used
  PicturePair opacity;
  PicturePair blend;      // 0 alpha, 1 additive, 2 subtractive, 3 multiplicative
  int32_t remaining = 0;  // ticks left of the transition or erase; -1 settled
  int32_t total = 0;
  PicturePair zoomX{100, 100}, zoomY{100, 100};  // percent
  PicturePair angle;                             // tenths of a degree
  int32_t cellWidth = 0, previousCellWidth = 0;
  int32_t cellHeight = 0, previousCellHeight = 0;
  // Tone per channel (red, green, blue), -255..255 with 0 neutral.
  std::array<int32_t, 3> colourTarget{}, colourStart{};
  std::vector<DelayedPictureCommand> delayed;
  uint8_t stringPicture = 0;
  uint8_t windowPicture = 0;
  // Which point the position names: 0 top-left, 1 centre, 2 bottom-left,
  // 3 top-right, 4 bottom-right. The start position refers to the previous.
  int16_t anchor = 0;
  int16_t previousAnchor = 0;
  int32_t number = -1;
  // The image's split, or a window picture's width and height.
  int32_t sizeX = 1, sizeY = 1;
  uint8_t erasing = 0;
  uint8_t remove = 0;  // taken out of the list after its next update
  uint8_t hidden = 1;
  // The effects, each counting down by 1 per update. Packed colours.
  int32_t flashColour = 0, flashTotal = 0, flashRemaining = 0;
  PicturePair effectTone{kNeutralPackedColour, kNeutralPackedColour};
  int32_t effectToneTotal = 0, effectToneRemaining = 0;
  PicturePair offsetX, offsetY;
  int32_t offsetTotal = 0, offsetRemaining = 0;
  int32_t shakeAmplitudeX = 0, shakeAmplitudeY = 0;
  int32_t shakeCount = 0;              // swings left
  int32_t shakeInterval = 0;           // updates per half swing
  int32_t shakeTimer = 0;              // counts down from 2 x interval within a swing
  PicturePair zoomPointX, zoomPointY;  // the screen point the zoom effect scales about
  PicturePair zoomPercent{100, 100};
  int32_t zoomTotal = 0, zoomRemaining = 0;

  bool operator==(const Picture&) const = default;
};

// The value rule: target + (start - target) x max(remaining, 0) /
// max(total, 1), truncated toward zero. The product and quotient are taken
// in 64 bits; a result past the 32-bit range wraps as a 32-bit sum would.
int32_t PictureValue(const PicturePair& pair, int32_t remaining, int32_t total);
// The value of the pair for the picture's own transition.
inline int32_t ValueNow(const Picture& picture, const PicturePair& pair) {
  return PictureValue(pair, picture.remaining, picture.total);
}

// One value of the picture now, by kind: 0 x, 1 y, 2 width, 3 height,
// 4 pattern, 5 opacity, 6 angle, 7 zoom (the zoom X, or the zoom Y when the
// zoom X is exactly 100); -1 for any other kind.
int32_t ReadPictureValue(const Picture& picture, int32_t kind);

// remaining -= the frame step, held at -1 (settled).
void StepPictureTimer(Picture& picture);

// Channel 0 red, 1 green, 2 blue of a packed colour.
inline int32_t PackedChannel(int32_t packed, int channel) { return packed >> (16 - 8 * channel) & 0xFF; }
// A picture's tone channel of a packed channel: (p - 100) x 2.55, truncated.
int32_t ToneOfPackedChannel(int32_t channel);
