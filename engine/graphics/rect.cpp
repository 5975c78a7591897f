#include "engine/graphics/rect.h"

namespace {

// A value past the far edge becomes the far edge, else a value before the
// near edge becomes the near edge.
int32_t ClampInto(int32_t value, int32_t nearEdge, int32_t farEdge) {
  if (value > farEdge) return farEdge;
  if (value < nearEdge) return nearEdge;
  return value;
}

}  // namespace

int ClipRectToArea(IntRect* rect, const IntRect& area) {
  if (rect->right < rect->left) rect->right = rect->left;
  if (rect->bottom < rect->top) rect->bottom = rect->top;
  rect->bottom = ClampInto(rect->bottom, area.top, area.bottom);
  rect->top = ClampInto(rect->top, area.top, area.bottom);
  rect->right = ClampInto(rect->right, area.left, area.right);
  rect->left = ClampInto(rect->left, area.left, area.right);
  return 0;
}
