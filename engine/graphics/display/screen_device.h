// The screen device: the part of the DirectDraw device's state that graphs
// and the draw state read so far (screen size and colour format, the drawing
// mode flags, the screen images). Every store is CPU memory, so the
// "DirectDraw object" is a flag that the device start-up sets.
#pragma once

#include "engine/graphics/graphs/memimg.h"
#include "engine/graphics/surfaces/color_format.h"
#include "platform/display/ddraw_types.h"

#include <cstdint>

// How the screen's pixels are laid out.
enum class ScreenFormatKind : int32_t { Rgb565 = 0, Rgb555 = 1, Rgb888 = 2, Other = 3 };

struct ScreenDeviceRecord {
  int32_t objectCreated;  // 1 while the device object exists
  int32_t width, height;  // 0: the defaults 640 x 480
  int32_t colorBits;      // 0: the default 16
  int32_t requestedColorBits;
  ColorFormat screenFormat;  // built from colorBits by UpdateScreenColorFormat
  DDPIXELFORMAT screenPixelFormat;
  ScreenFormatKind screenFormatKind;
  int32_t softwareImageFlag;  // all drawing into MEMIMGs by the software renderer
  int32_t noDirectDrawFlag;   // software images shown without DirectDraw
  int32_t noDirect3DFlag;
  int32_t emulatedFrontScreen;
  int32_t softwareScreensExist;  // front, back and depth images below are made
  MEMIMG frontImage, backImage, depthImage;
};

extern ScreenDeviceRecord ScreenDevice;

// The three ways the device draws: DirectDraw surfaces, memory images drawn
// by the software renderer and shown through DirectDraw, or memory images
// shown with GDI (no DirectDraw).
enum class DeviceDrawMode { DirectDraw, SoftwareImage, NoDirectDraw };
DeviceDrawMode CurrentDeviceDrawMode();

// Width and height (640 and 480 while unset); either pointer may be null.
void QueryScreenSize(int* width, int* height);
// The requested colour bits, 16 while unset.
int GetScreenColorBits();
int IsDirectDrawUsed();
int IsSoftwareImageMode();
// The screen's ColorFormat and pixel-format block: 5:6:5 at 16 bits,
// X8R8G8B8 at 32, RGB at 24, palette at 8.
const ColorFormat& GetScreenColorFormatRecord();
const DDPIXELFORMAT& GetScreenColorFormat();
// Rebuilds the screen format from the colour bits.
void UpdateScreenColorFormat();
