// The mask screen: while the mask is active, draws go into its image (or its
// surface) instead of the draw screen. Masks are not made yet, so the record
// stays empty and the mask is never active; the draw paths already choose
// it as their target whenever it is.
#pragma once

#include "engine/graphics/memimg.h"
#include "platform/ddraw.h"

#include <cstdint>

struct MaskScreenRecord {
  MEMIMG image;                  // the mask screen's memory image
  IDirectDrawSurface7* surface;  // its surface in DirectDraw mode, or null
  int32_t videoMemory;           // the surface reports video memory
};

extern MaskScreenRecord MaskScreen;

// The mask screen's memory image: a fixed record, never null.
inline MEMIMG* GetMaskDrawImage() { return &MaskScreen.image; }
