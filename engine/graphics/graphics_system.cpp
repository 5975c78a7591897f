// Start-up and end of the graphics device and of the graph management.
#include "engine/graphics/graphics_system.h"

#include "engine/core/library/library_start.h"
#include "engine/core/library/log.h"
#include "engine/graphics/direct3d/blend_states3d.h"
#include "engine/graphics/direct3d/device3d.h"
#include "engine/graphics/direct3d/direct3d_state.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/display/mask_screen.h"
#include "engine/graphics/display/on_screen_log_links.h"
#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphs/graph_loading_texts.h"
#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/text/default_font.h"
#include "engine/graphics/text/text_entry_links.h"

int InitGraphicsDevice(HWND) {
  if (InitDirectDrawSystem() == 0) {
    GraphicsStarted = 1;
    return 0;
  }
  // A failed start gets a single retry, after the software render flag is set; in software-image
  // mode the failure goes straight to EndWithError.
  if (!IsSoftwareImageMode()) {
    WriteLogText(kMsgSwitchToSoftware);
    SetSoftwareRenderFlag(0);
    if (InitDirectDrawSystem() == 0) {
      GraphicsStarted = 1;
      return 0;
    }
  }
  EndWithError(kMsgDirectDrawInitFailed);
}

int EndGraphicsDevice() {
  EndDirectDrawSystem();
  GraphicsStarted = 0;
  return 0;
}

int InitGraphicsSystem() {
  if (GraphicsStarted) return 0;
  WriteLogText(kMsgGraphicsInitStart);
  IncreaseLogIndent();
  // ResetGraphicsState carries this flag over, so a 1 left from before would outlive the reset and
  // make SelectDrawScreen below return at once.
  GraphicsState.inactive = 0;  // anything left from an earlier run is freed
  ClearGraphTables();
  ResetGraphicsState();
  UpdateDiffuseColor3D();
  // Must be set before SelectDrawScreen, which fails with -1 while graphics are not started.
  GraphicsStarted = 1;
  // 3D drawing is used when the Direct3D device is there to clear its
  // textures.
  WriteLogText(ClearTextures3D() == 0 ? kMsg3DUsed : kMsg3DNotUsed);
  SelectDrawScreen(kFrontScreen);
  int width, height;
  QueryScreenSize(&width, &height);
  // SelectDrawScreen keeps the old draw area when the size has not changed, so the whole screen is
  // set here in either case.
  ChangeDrawArea(0, 0, width, height);
  ResetDefaultFontSettings();
  ResetFontSystem();
  RegisterOnScreenLogLinks();
  RegisterTextEntryDrawLinks();
  DecreaseLogIndent();
  WriteLogText(kMsgGraphicsInitDone);
  return 0;
}

int EndGraphicsSystem() {
  // A repeated call, or one without a start-up, frees nothing.
  if (!GraphicsStarted) return 0;
  EndMaskScreen();
  FreeAllMaskHandles();
  FreeAllGraphs(0);
  ResetFontSystem();
  FreeAllFonts();
  // Cleared after the frees, which lets InitGraphicsSystem run in full again.
  GraphicsStarted = 0;
  WriteLogText(kMsgGraphicsEndDone);
  return 0;
}
