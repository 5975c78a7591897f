// Masks. The facility is a screen-sized mask (a byte per pixel) with a work
// image which, while active, would wrap every draw: the target rectangle
// saved, the draw, then the drawn rectangle merged with the saved pixels by
// the mask. Nothing in this player makes a mask screen or a mask: the
// record stays empty, the mask setting and the active flag of the draw
// state stay 0, switching the mask on is refused, and every draw runs
// unwrapped. What exists is the mask's place in the draw state and the
// steps other parts call, each of which finds nothing to do.
#pragma once

#include "engine/core/library/library_handle.h"
#include "engine/graphics/draw/rect.h"
#include "engine/graphics/graphs/memimg.h"
#include "platform/display/ddraw.h"

#include <cstdint>

struct MaskScreenRecord {
  int32_t created;               // stays 0: no mask screen is made
  uint8_t* data;                 // the mask, pitch x height bytes, or null
  int32_t pitch;                 // the screen width rounded up to a multiple of 4
  MEMIMG image;                  // the work image in software-image mode
  IDirectDrawSurface7* surface;  // the work surface otherwise, or null
  int32_t videoMemory;           // the surface reports video memory
};

extern MaskScreenRecord MaskScreen;

// The mask screen's memory image: a fixed record, never null (never drawn
// into while the mask is off).
inline MEMIMG* GetMaskDrawImage() { return &MaskScreen.image; }

// Switching the mask needs mask data, which never exists: -1 at once.
int SetMaskScreenActive(int on);
// The mask setting: 0.
int GetMaskScreenActive();

// The two halves of a masked draw around the affected rectangle; the draw
// entries run them only while the mask is active, so they are never reached.
void BeginMaskedDraw(const IntRect& rect);
void EndMaskedDraw(const IntRect& rect);

// Graphics restore after a device loss: the mask data, surface and work
// image freed when present; then made again only when a mask screen had
// been made (never). Each returns 0.
int ReleaseMaskScreen();
int RecreateMaskScreen();
// Graphics end: the mask turned off when on, the screen's parts released,
// the created and active flags cleared. Returns 0.
int EndMaskScreen();

// Masks (handle type 8): a table of 512 records, none ever made.
struct MaskRecord {  // a block from AllocMemory
  int32_t check;
  uint8_t* data;  // owned, from AllocMemory
  int32_t inUse;
};
constexpr int kMaskSlots = 512;
LibraryHandleTable<MaskRecord>& MaskHandles();
// -1 for a handle that is not a live mask; else the data and the record
// freed and the slot emptied (0).
int FreeMaskHandle(int handle);
// FreeMaskHandle for every mask in use. Returns 0.
int FreeAllMaskHandles();
