/*
 * Gives a test a freshly started graphics system, and ends it and clears its records afterwards.
 */
#include "tests/support/running_graphics.h"

#include "engine/graphics/direct3d_state.h"
#include "engine/graphics/draw_state.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphics_system.h"
#include "engine/graphics/screen_device.h"

RunningGraphics::RunningGraphics() {
  ScreenDevice = ScreenDeviceRecord{};
  ScreenDevice.objectCreated = 1;
  Direct3DState = Direct3DStateRecord{};
  GraphicsState.inactive = 0;
  // Ends what earlier code may have left running, so that the start below begins anew.
  EndGraphicsSystem();
  InitGraphicsSystem();
}

RunningGraphics::~RunningGraphics() {
  SetGraphRestoreHandler(nullptr);
  EndGraphicsSystem();
  ScreenDevice = ScreenDeviceRecord{};
  Direct3DState = Direct3DStateRecord{};
}
