/*
 * Keeps one global record of screen size, colour depth and drawing-mode flags and answers queries
 * from it, with defaults standing in for zero fields. The colour format is built lazily: both
 * format getters compare the stored bit depth with the bits in force and rebuild on a mismatch. A
 * change of colorBits therefore reaches callers of the getters by itself, while code that reads
 * the format fields directly depends on UpdateScreenColorFormat having run since the change.
 */
#include "engine/graphics/display/screen_device.h"

ScreenDeviceRecord ScreenDevice{};

namespace {

// The bits of the mode in force once the device set one, else the request.
int ScreenFormatBits() { return ScreenDevice.colorBits != 0 ? ScreenDevice.colorBits : GetScreenColorBits(); }

// The format is rebuilt whenever it does not match the colour bits (also
// after the record was reset).
void EnsureScreenFormat() {
  if (ScreenDevice.screenFormat.bitDepth != ScreenFormatBits() || ScreenDevice.screenPixelFormat.dwSize == 0) {
    UpdateScreenColorFormat();
  }
}

}  // namespace

void QueryScreenSize(int* width, int* height) {
  if (width) *width = ScreenDevice.width != 0 ? ScreenDevice.width : 640;
  if (height) *height = ScreenDevice.height != 0 ? ScreenDevice.height : 480;
}

int GetScreenColorBits() { return ScreenDevice.requestedColorBits != 0 ? ScreenDevice.requestedColorBits : 16; }

DeviceDrawMode CurrentDeviceDrawMode() {
  // Tested first because SetSoftwareRenderFlag also sets softwareImageFlag whenever
  // noDirectDrawFlag is set; in the other order NoDirectDraw would be reported as SoftwareImage.
  if (ScreenDevice.noDirectDrawFlag) return DeviceDrawMode::NoDirectDraw;
  return ScreenDevice.softwareImageFlag ? DeviceDrawMode::SoftwareImage : DeviceDrawMode::DirectDraw;
}

int IsDirectDrawUsed() { return ScreenDevice.noDirectDrawFlag ? 0 : 1; }

int IsSoftwareImageMode() { return ScreenDevice.softwareImageFlag; }

void UpdateScreenColorFormat() {
  const int bits = ScreenFormatBits();
  DDPIXELFORMAT& block = ScreenDevice.screenPixelFormat;
  switch (bits) {
    case 8: MakeRgbPixelFormat(&block, 8, 0xFF0000u, 0xFF00u, 0xFFu, 0); break;
    case 24: MakeRgbPixelFormat(&block, 24, 0xFF0000u, 0xFF00u, 0xFFu, 0); break;
    case 32: MakeRgbPixelFormat(&block, 32, 0xFF0000u, 0xFF00u, 0xFFu, 0); break;
    default: MakeRgbPixelFormat(&block, 16, 0xF800u, 0x7E0u, 0x1Fu, 0); break;
  }
  // Cleared first so that nothing of the former depth, such as masks or palette entries, stays
  // behind.
  ScreenDevice.screenFormat = ColorFormat{};
  if (bits == 8) {
    SetPaletteColorFormat(&ScreenDevice.screenFormat);
  } else {
    BuildColorFormatFromPixelFormat(block, &ScreenDevice.screenFormat);
  }
  ScreenDevice.screenFormatKind = bits == 16   ? ScreenFormatKind::Rgb565
                                  : bits == 32 ? ScreenFormatKind::Rgb888
                                               : ScreenFormatKind::Other;
}

const ColorFormat& GetScreenColorFormatRecord() {
  EnsureScreenFormat();
  return ScreenDevice.screenFormat;
}

const DDPIXELFORMAT& GetScreenColorFormat() {
  EnsureScreenFormat();
  return ScreenDevice.screenPixelFormat;
}
