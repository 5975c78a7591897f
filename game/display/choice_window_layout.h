// The choice window's measures by chip size: the margin q of its rows and
// the offsets at which its skin and cursors sit (different for 16-pixel
// chips, whose game draws everything at twice the size).
#pragma once

#include <cstdint>

// Added to the widest row and to the rows' height.
inline constexpr int32_t kChoiceFrameMargin = 26;
// The centre line of a style-1 window without a place of its own.
inline constexpr int32_t kChoiceStyleOneCentreY = 170;

struct ChoiceWindowLayout {
  int32_t q;                                // chip x 4 / 10: the rows' margin inside the frame
  int32_t rowRightInset;                    // right edge of a row's box (mouse and strip cursor)
  int32_t skinLeft, skinRight, skinBottom;  // the skin frame's edges beyond the window
  int32_t stripTop, stripBottom;            // the animated cursor's rows
  int32_t frameLeft, frameRight, frameTop;  // the static cursor's frame
};

inline ChoiceWindowLayout LayoutFor(int32_t chipSize) {
  const int32_t q = chipSize * 4 / 10;
  if (chipSize == 16) return {q, -9, -1, -8, -10, 1, 1, -3, -9, 1};
  return {q, 14, 0, 3, 2, -1, 0, -8, 3, 0};
}
