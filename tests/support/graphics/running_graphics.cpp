/*
 * Marks a device object as created in otherwise blank records, which lets graph management start
 * without a window, and blanks the records again at the end.
 */
#include "tests/support/graphics/running_graphics.h"

#include "engine/graphics/direct3d/direct3d_state.h"
#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphics_system.h"

RunningGraphics::RunningGraphics() {
  ScreenDevice = ScreenDeviceRecord{};
  ScreenDevice.objectCreated = 1;
  Direct3DState = Direct3DStateRecord{};
  GraphicsState.inactive = 0;
  // Ends whatever an earlier user left running before starting anew.
  EndGraphicsSystem();
  InitGraphicsSystem();
}

RunningGraphics::~RunningGraphics() {
  SetGraphRestoreHandler(nullptr);
  EndGraphicsSystem();
  ScreenDevice = ScreenDeviceRecord{};
  Direct3DState = Direct3DStateRecord{};
}
