/*
 * Brings up a display object, a surface and the Direct3D system in that order, each resting on the
 * one before, and takes them down in reverse. A failing step returns early and leaves Started()
 * false.
 */
#include "tests/support/graphics/direct3d_screen.h"

#include "engine/graphics/direct3d/device3d.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/display/screen_device.h"

BareDirect3D::BareDirect3D(int bits) {
  if (bits != 0) ScreenDevice.colorBits = bits;
  // Comes after the depth is set and before the surface description reads the format.
  UpdateScreenColorFormat();
  int width, height;
  QueryScreenSize(&width, &height);
  DisplayDevice.object.Reset();
  if (DirectDrawCreateEx(nullptr, DisplayDevice.object.Receive()) != DD_OK) return;
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
  desc.dwWidth = static_cast<DWORD>(width);
  desc.dwHeight = static_cast<DWORD>(height);
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE;
  desc.ddpfPixelFormat = GetScreenColorFormat();
  if (CreateOffscreenSurface(&desc, DisplayDevice.primary.Receive()) != DD_OK) return;
  started_ = InitDirect3DSystem() == 0;
}

BareDirect3D::~BareDirect3D() {
  // Runs after a start that stopped halfway, too.
  EndDirect3DSystem();
  DisplayDevice.primary.Reset();
  DisplayDevice.object.Reset();
}
