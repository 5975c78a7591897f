/*
 * Keeps images in a table behind integer handles. A record holds the format flags and one pixel
 * store, either a DirectDraw surface or a software image, with an optional Z buffer.
 * AllocImageRecord settles the flags, enters the record in the table and has CreateImageSurfaces
 * make the store they call for; ReleaseImageSurfaces drops the store but keeps the record, so that
 * it can be made again. Pixels are reached between LockImage and UnlockImage, which nest by a
 * count. Reference counts are only kept here: reaching 0 frees nothing.
 */
#include "engine/graphics/images/image_record.h"

#include "engine/core/library/heap.h"
#include "engine/core/library/library_handle.h"
#include "engine/core/library/log.h"
#include "engine/graphics/direct3d/device3d.h"
#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphics_texts.h"

#include <cstring>

namespace {

// Built on the first call, so it does not depend on the order in which static objects start.
LibraryHandleTable<ImageRecord>& Images() {
  static LibraryHandleTable<ImageRecord> table(kHandleTypeImage, kImageTableSize);
  return table;
}

// Colours are packed as 0xRRGGBB: 0x102030 gives 16, 32 and 48.
int Red(uint32_t rgb) { return static_cast<int>(rgb >> 16 & 0xFF); }
int Green(uint32_t rgb) { return static_cast<int>(rgb >> 8 & 0xFF); }
int Blue(uint32_t rgb) { return static_cast<int>(rgb & 0xFF); }

// Takes the Z buffer off the image's surface and releases it (and the
// depth image of a software image).
void DetachZBuffer(ImageRecord* image) {
  // The attachment is undone while both surfaces still exist, so this must run before the image's
  // own surface is released.
  if (image->zSurface != nullptr && image->surface != nullptr)
    image->surface->surface->DeleteAttachedSurface(0, image->zSurface->surface.Get());
  ReleaseDirectDrawSurface(image->zSurface);
  image->zSurface = nullptr;
  ReleaseMemImg(&image->zImage);
  image->zImage = MEMIMG{};
}

// The format flags choose a texture kind, and that kind gives both the surface's pixel format and
// the colour format used to pack pixels for it. On failure the surface stays null, and the flags
// are logged to show what was asked for.
int CreateTextureStore(ImageRecord* image) {
  const int kind = TextureFormatKind(image->format);
  image->colorFormatIndex = kind;
  image->surface = CreateTextureSurface(image->width, image->height, GetTexturePixelFormat(kind),
                                        GetTextureKindColorFormat(kind), image->format.drawValid);
  if (image->surface == nullptr) {
    WriteLogText(kMsgTextureCreateFailed);
    WriteLogFormat("DrawValid:%d  AlphaChFlag%d  AlphaTestFlag:%d  ColorBitDepth:%d", image->format.drawValid,
                   image->format.alphaChannel, image->format.alphaTest, image->format.colorBitDepth);
    return -1;
  }
  return 0;
}

int CreateSoftwareStore(ImageRecord* image) {
  MEMIMG& soft = image->softImage;
  soft = MEMIMG{};
  int result;
  // Blend images use type 2 and take no transparent colour; colorFormatIndex is left as it was.
  if (image->format.blendImage) {
    result = InitSoftImage(&soft, image->width, image->height, -1, 0, 2, 0, 0, 0);
  } else {
    const bool is16 = image->format.colorBitDepth == 16;
    const int type = is16 ? 0 : 1;
    const int alpha = image->format.alphaChannel;
    const int palette = image->format.paletteSource;
    // Gives 13 for 32-bit with alpha, 12 for 32-bit without, 11 for 16-bit with alpha and 10 for
    // 16-bit without.
    image->colorFormatIndex = 13 - (alpha ? 0 : 1) - (is16 ? 2 : 0);
    const uint32_t key = GraphicsState.transparentColor;
    // Paletted images get the fixed value 0xFFFF; the others get the global transparent colour
    // packed in the same format as their pixels.
    const uint32_t transparent =
        palette ? 0xFFFFu : PackColor(*SoftImageFormat(type, alpha, 0), Red(key), Green(key), Blue(key), 255);
    result = InitSoftImage(&soft, image->width, image->height, -1, transparent, type, palette, alpha, 1);
  }
  if (result != 0) {
    // A failed start leaves the buffers it got attached to a record that is
    // not initialised (which ReleaseMemImg leaves alone): free them here.
    if (soft.pixels != nullptr && !soft.pixelsBorrowed) FreeMemory(soft.pixels);
    FreeMemory(soft.runTable);
    soft = MEMIMG{};
    WriteLogText(kMsgMemImgCreateFailed);
    return -1;
  }
  // The pixels come zeroed: a store made again starts empty, as a new
  // surface does.
  return 0;
}

int CreateSurfaceStore(ImageRecord* image) {
  image->colorFormatIndex = kScreenFormatIndex;
  image->surface = CreateDirectDrawSurface(image->width, image->height, GetScreenColorFormatRecord());
  if (image->surface == nullptr) {
    WriteLogText(kMsgSurfaceCreateFailed);
    return -1;
  }
  image->format.systemMemory = 1;  // every surface lives in CPU memory, none in video memory
  image->format.drawValid = 1;
  return 0;
}

}  // namespace

// Returns the new handle, or -1 with nothing left behind. The count starts at the caller's value,
// and a width or height of 0 passes the check here.
int AllocImageRecord(int referenceCount, int width, int height, uint32_t colorKey, const GraphFormatBytes& format) {
  auto& table = Images();
  // The record keeps the sides in 16 bits; 65536 would be stored as 0.
  if (width < 0 || height < 0 || width > 0xFFFF || height > 0xFFFF) return -1;
  // This only finds a slot. It is not taken until Occupy, so a failed allocation below has nothing
  // to undo in the table.
  const int slot = table.FindFreeSlot();
  if (slot < 0) {
    WriteLogText(kMsgImageTableFull);
    return -1;
  }
  auto* image = static_cast<ImageRecord*>(AllocZeroedMemory(sizeof(ImageRecord), __FILE__, __LINE__));
  if (image == nullptr) {
    WriteLogText(kMsgImageRecordNoMemory);
    return -1;
  }
  image->format = format;
  GraphFormatBytes& f = image->format;
  // The flags are made consistent before a store is chosen from them. A texture is never in system
  // memory, and drawing to it or an alpha channel rules out the alpha test. Other images can
  // always be drawn to, and an alpha channel or blend use forces them into system memory.
  if (f.texture) {
    f.systemMemory = 0;
    if (f.drawValid || f.alphaChannel) f.alphaTest = 0;
  } else {
    if (f.alphaChannel || f.blendImage) f.systemMemory = 1;
    f.drawValid = 1;
    f.alphaTest = 0;
  }
  // An image with an alpha channel has systemMemory set above and so is a software image in any
  // mode. One without it and without blend use or a systemMemory request follows the global mode,
  // and on an 8-bit screen stays a surface.
  image->softwareImage = !f.texture && (f.systemMemory || (IsSoftwareImageMode() && GetScreenColorBits() != 8)) ? 1 : 0;
  image->width = static_cast<uint16_t>(width);
  image->height = static_cast<uint16_t>(height);
  image->colorKey = static_cast<int32_t>(colorKey);
  image->referenceCount = referenceCount;
  // The record must be in the table first, because CreateImageSurfaces and FreeImageRecord find it
  // by handle. Occupy also fills in check, from which ClearImageRecords rebuilds the handle.
  const int handle = table.Occupy(slot, image, &image->check);
  if (CreateImageSurfaces(handle) != 0) {
    FreeImageRecord(handle);
    return -1;
  }
  // Comes after the store is made, since the key is set on the surface; a software image has none
  // and is passed over.
  SetImageColorKey(handle);
  return handle;
}

// Frees the record whatever its reference count is.
int FreeImageRecord(int handle) {
  ImageRecord* image = Images().Find(handle);
  if (image == nullptr) return -1;
  // Needs the handle to be found, so it comes before Vacate.
  ReleaseImageSurfaces(handle);
  // Tells whoever registered the flag that the image is gone.
  if (image->deletedFlag != nullptr) *image->deletedFlag = 1;
  Images().Vacate(LibraryHandleSlot(handle));
  FreeMemory(image);
  return 0;
}

int AddImageRecordReference(int handle) {
  ImageRecord* image = Images().Find(handle);
  return image == nullptr ? -1 : ++image->referenceCount;
}

// Returns the lowered count. The caller decides what follows; the record stays until
// FreeImageRecord or ClearImageRecords.
int ReleaseImageRecord(int handle) {
  ImageRecord* image = Images().Find(handle);
  return image == nullptr ? -1 : --image->referenceCount;
}

// The pointer is borrowed and ends with the record.
ImageRecord* LookupImageRecord(int handle) { return Images().Find(handle); }

int CountImageRecords() { return Images().Count(); }

int CreateImageSurfaces(int handle) {
  ImageRecord* image = Images().Find(handle);
  if (image == nullptr) return -1;
  // A record that already has a store is left alone, so repeated calls do no harm to its pixels.
  if (image->surface != nullptr || HasMemImgPixels(image->softImage)) return 0;
  int result;
  if (image->format.texture) {
    // A new texture's pixels start as zeros, as a fill with 0 would leave
    // them; not writing them keeps its untouched pages free.
    result = CreateTextureStore(image);
  } else if (image->softwareImage) {
    result = CreateSoftwareStore(image);
  } else {
    result = CreateSurfaceStore(image);
  }
  // A store made again (after a device loss) gets its Z buffer back.
  if (result == 0 && image->zBufferFlag) {
    // AttachZBuffer does nothing when the flag already has the wanted value, so it is cleared
    // first. If attaching fails the flag stays 0, and the result is still that of the store.
    image->zBufferFlag = 0;
    AttachZBuffer(handle, 1);
  }
  return result;
}

// Leaves zBufferFlag set although the Z buffer goes; that is how CreateImageSurfaces knows to make
// it again.
int ReleaseImageSurfaces(int handle) {
  ImageRecord* image = Images().Find(handle);
  if (image == nullptr) return -1;
  DetachZBuffer(image);
  ReleaseDirectDrawSurface(image->surface);
  image->surface = nullptr;
  ReleaseMemImg(&image->softImage);
  image->softImage = MEMIMG{};
  // A lock cannot outlive its store: the pointers handed out are dead, and a later UnlockImage
  // gives -1.
  image->lockCount = 0;
  image->lockPointer = nullptr;
  return 0;
}

int SetImageColorKey(int handle) {
  ImageRecord* image = Images().Find(handle);
  if (image == nullptr) return -1;
  DirectDrawSurface* surface = image->surface;
  if (surface == nullptr) return 0;
  const uint32_t key = static_cast<uint32_t>(image->colorKey);
  if (image->format.texture) {
    const ColorFormat& f = surface->format;
    // A texture's key has all its alpha bits set, whatever the packing gave for alpha 255.
    SetDirectDrawSurfaceColorKey(surface,
                                 PackColor(f, Red(key), Green(key), Blue(key), 255) | f.noAlphaOr | f.alphaMask);
  } else {
    // On an 8-bit screen the key is index 0, whatever colour the record holds.
    SetDirectDrawSurfaceColorKey(
        surface,
        GetScreenColorBits() == 8 ? 0 : PackColor(GetScreenColorFormatRecord(), Red(key), Green(key), Blue(key), 255));
  }
  return 0;
}

// Gives 0 when there is nothing to redraw, which includes images without a surface, as only
// surfaces can be lost. After a restore it gives -1 even though the surface can be used again, so
// that the caller fills it anew.
int RestoreImageSurface(int handle) {
  ImageRecord* image = Images().Find(handle);
  if (image == nullptr) return -1;
  if (image->surface == nullptr) return 0;
  IDirectDrawSurface7* surface = image->surface->surface.Get();
  if (surface->IsLost() == DD_OK) return 0;
  surface->Restore();
  if (image->zSurface != nullptr) image->zSurface->surface->Restore();
  return -1;  // the surface is back, its pixels are not
}

const ColorFormat* ImageColorFormat(const ImageRecord& image) {
  if (image.surface != nullptr) return &image.surface->format;
  return image.softImage.format;
}

// Gives 0 for a first lock and -2 for a nested one, which also counts and needs its own
// UnlockImage; -1 means no lock was taken. The format is filled in before the lock is tried.
int LockImage(int handle, int* pitch, uint8_t** pointer, int writeOnly, const IntRect* rect,
              const ColorFormat** format) {
  ImageRecord* image = Images().Find(handle);
  if (image == nullptr) return -1;
  if (format != nullptr) *format = ImageColorFormat(*image);
  // A nested lock gets the first lock's pointer and pitch; its own rect and writeOnly are ignored.
  if (image->lockCount > 0) {
    ++image->lockCount;
    *pitch = image->lockPitch;
    *pointer = image->lockPointer;
    return -2;
  }
  int x = 0, y = 0, right = image->width, bottom = image->height;
  if (rect != nullptr) {
    // Right and bottom are exclusive, so they may equal the image's size, and an empty rectangle
    // passes. One that reaches outside is refused, not clipped.
    if (rect->left < 0 || rect->top < 0 || rect->left > rect->right || rect->top > rect->bottom ||
        rect->right > image->width || rect->bottom > image->height) {
      WriteLogText(kMsgLockFailed);
      return -1;
    }
    x = rect->left, y = rect->top, right = rect->right, bottom = rect->bottom;
  }
  if (image->surface != nullptr) {
    // Through the surface's own lock, so that a lost surface is refused.
    RECT area{x, y, right, bottom};
    DDSURFACEDESC2 desc{};
    const DWORD flags = DDLOCK_WAIT | (writeOnly ? DDLOCK_WRITEONLY : 0);
    if (image->surface->surface->Lock(&area, &desc, flags, nullptr) != DD_OK) {
      WriteLogText(kMsgLockFailed);
      return -1;
    }
    image->lockPitch = desc.lPitch;
    image->lockPointer = static_cast<uint8_t*>(desc.lpSurface);
  } else if (HasMemImgPixels(image->softImage)) {
    const MEMIMG& soft = image->softImage;
    // The pointer is moved to the rectangle's first pixel: with a pitch of 256, 4 bytes a pixel,
    // left 10 and top 2, that is 2 * 256 + 10 * 4 = 552 bytes in.
    image->lockPitch = soft.pitch;
    image->lockPointer =
        soft.pixels + static_cast<intptr_t>(y) * soft.pitch + static_cast<intptr_t>(x) * MemImgBytesPerPixel(soft);
  } else {
    return -1;
  }
  // Set only once a store has been locked, so a failed lock needs no unlock.
  image->lockCount = 1;
  *pitch = image->lockPitch;
  *pointer = image->lockPointer;
  return 0;
}

int UnlockImage(int handle, const IntRect*) {
  ImageRecord* image = Images().Find(handle);
  if (image == nullptr || image->lockCount <= 0) return -1;
  // Inner unlocks only count down; the last one drops the pointer and unlocks the surface.
  // Software pixels need nothing more.
  if (--image->lockCount == 0) {
    image->lockPointer = nullptr;
    if (image->surface != nullptr) image->surface->surface->Unlock(nullptr);
  }
  return 0;
}

int AttachZBuffer(int handle, int attach) {
  ImageRecord* image = Images().Find(handle);
  if (image == nullptr) return -1;
  attach = attach ? 1 : 0;
  // Asking for the present state succeeds without making a second Z buffer.
  if (attach == image->zBufferFlag) return 0;
  // Only images that can be drawn to take a Z buffer; a texture made without drawValid is refused.
  if (!image->format.drawValid) return -1;
  if (attach) {
    if (image->softwareImage) {
      if (CreateDepthSoftImage(&image->zImage, image->width, image->height) != 0) return -1;
    } else {
      // The 3D device finds the Z buffer through its surface's attachment.
      image->zSurface = CreateZBufferSurface(image->width, image->height);
      // On any failure the new Z surface is released and the flag stays 0, so the call can be
      // tried again.
      if (image->zSurface == nullptr || image->surface == nullptr ||
          image->surface->surface->AddAttachedSurface(image->zSurface->surface.Get()) != DD_OK) {
        ReleaseDirectDrawSurface(image->zSurface);
        image->zSurface = nullptr;
        WriteLogText(kMsgZBufferFailed);
        return -1;
      }
    }
  } else {
    DetachZBuffer(image);
  }
  image->zBufferFlag = attach;
  return 0;
}

// Needs the screen device to exist. A paletted software image, or a record without a store, is
// left unchanged and still gives 0.
int FillImageColor(int handle, int r, int g, int b, int a) {
  if (!ScreenDevice.objectCreated) return -1;
  ImageRecord* image = Images().Find(handle);
  if (image == nullptr) return -1;
  if (image->surface != nullptr) {
    // The colour is packed in the store's own format, so the same r, g, b, a can give different
    // values for a texture and a plain surface.
    FillDirectDrawSurface(image->surface, PackColor(image->surface->format, r, g, b, a));
  } else if (HasMemImgPixels(image->softImage) && !image->softImage.paletteFlag) {
    FillMemImgRect(&image->softImage, nullptr, PackColor(*image->softImage.format, r, g, b, a));
  }
  return 0;
}

void ClearImageRecords() {
  auto& table = Images();
  // Slots up to the high-water mark may be empty and are skipped.
  for (int slot = 0; slot < table.HighWater(); ++slot) {
    ImageRecord* image = table.At(slot);
    if (image == nullptr) continue;
    // Works by handle, so the handle is rebuilt from the record, and the table is cleared only
    // after the loop, while its lookups are still needed.
    ReleaseImageSurfaces(MakeLibraryHandle(kHandleTypeImage, image->check, slot));
    FreeMemory(image);
  }
  table.Clear();
}
