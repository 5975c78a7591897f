// Where a picture is drawn now, in game-screen units (the display scale not
// yet applied, but to a string picture's origin): the box of a plain or
// window picture (reversed corners mirror it), the centre, scale and angle
// of a turned one, the top-left corner and scales of a string picture's
// text. A settled picture (remaining -1, or erasing) is placed by its
// targets alone; one in transition between the start and the target.
#pragma once

#include <cstdint>

struct Picture;
struct PictureEffectsNow;

struct PictureGeometry {
  bool rotated = false;
  // The box; a turned picture's centre is (x1, y1).
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  // Turned: the scale as drawn (the zoom as a factor times the display
  // scale) and the angle in radians, clockwise.
  double scale = 1.0;
  double angle = 0.0;
  // String picture: the text's top-left corner in screen pixels (the
  // display scale applied) and its scales.
  int32_t originX = 0, originY = 0;
  double textScaleX = 1.0, textScaleY = 1.0;
};

// Whether the picture is placed by its targets alone.
bool IsSettledForDrawing(const Picture& picture);
// Whether an image picture is drawn turned: unless its angle stays at a
// whole turn (target equal to start, a multiple of 3600). Text and window
// pictures never are.
bool IsTurned(const Picture& picture);

// The geometry with the zoom about a point and the offset of the effects
// applied.
PictureGeometry PlacePicture(const Picture& picture, const PictureEffectsNow& effects);
