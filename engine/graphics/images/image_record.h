// Image records (handle type 7): the shared, reference-counted owners of the
// pixel stores that graph pieces show: a surface (2D or texture) or a
// software image (MEMIMG). Every store is CPU memory.
#pragma once

#include "engine/graphics/direct3d/direct3d_state.h"
#include "engine/graphics/draw/rect.h"
#include "engine/graphics/graphs/memimg.h"
#include "engine/graphics/surfaces/surface_store.h"

#include <cstdint>

constexpr int kImageTableSize = 65536;
constexpr int kScreenFormatIndex = 9;  // colour-format index of a 2D surface

struct ImageRecord {
  int32_t check;
  int32_t* deletedFlag;  // set to 1 when the record is freed; may be null
  GraphFormatBytes format;
  int32_t softwareImage;     // 1: the pixels live in softImage
  int32_t colorFormatIndex;  // texture kind 0..8, 9 the screen format, 10..13 software images
  int32_t zBufferFlag;
  DirectDrawSurface* surface;  // null for software images
  MEMIMG softImage;
  DirectDrawSurface* zSurface;
  MEMIMG zImage;     // 16-bit depth image of software images
  int32_t colorKey;  // 0x00RRGGBB
  uint16_t width, height;
  int32_t referenceCount;  // pieces that use the image
  int32_t lockPitch;
  uint8_t* lockPointer;
  int32_t lockCount;
};

// Creates the record and its pixel store. -1 when the table is full, the
// size is negative or above 65535, or the store cannot be made.
int AllocImageRecord(int referenceCount, int width, int height, uint32_t colorKey, const GraphFormatBytes& format);
// Releases the store and frees the record; -1 for a bad handle.
int FreeImageRecord(int handle);
// The new reference count, or -1 for a bad handle.
int AddImageRecordReference(int handle);
int ReleaseImageRecord(int handle);
ImageRecord* LookupImageRecord(int handle);
int CountImageRecords();

int CreateImageSurfaces(int handle);
int ReleaseImageSurfaces(int handle);
int SetImageColorKey(int handle);
// A surface that was lost is restored: -1 (its pixels are gone); 0 when
// nothing was lost or the store is a software image; -1 for a bad handle.
int RestoreImageSurface(int handle);

// Pointer and pitch of the rectangle's first pixel (null rectangle: the
// whole image) and the store's format. 0; -2 when already locked (the first
// lock's pointer and pitch are returned and the nesting count rises); -1 for
// a bad handle, an image without store, a rectangle outside the image or a
// surface whose lock fails (a lost one). Surfaces are locked through the
// stand-in (write-only when asked); software images need no lock.
int LockImage(int handle, int* pitch, uint8_t** pointer, int writeOnly, const IntRect* rect,
              const ColorFormat** format);
// Lowers the nesting count, unlocking the surface at 0; -1 when not locked.
int UnlockImage(int handle, const IntRect* rect);
int AttachZBuffer(int handle, int attach);
// Fills the whole store with PackColor of the colour in its format; -1
// without a device object or for a bad handle.
int FillImageColor(int handle, int r, int g, int b, int a);
// The ColorFormat of the image's store.
const ColorFormat* ImageColorFormat(const ImageRecord& image);

// Empties the table (graphics start-up and end); records left are freed.
void ClearImageRecords();
