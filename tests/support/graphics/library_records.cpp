/*
 * Overwrites the process-wide state of the library, the display and the game's debug keys and
 * title line with fresh values. It calls none of the library's end functions, so the previous run
 * has to be ended first.
 */
#include "tests/support/graphics/library_records.h"

#include "engine/core/archive/archive_manager.h"
#include "engine/core/files/file_table.h"
#include "engine/core/library/library_links.h"
#include "engine/core/library/system_record.h"
#include "engine/core/window/window_links.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/graphics_state.h"
#include "game/core/debug_keys.h"
#include "game/core/title_line.h"
#include "platform/display/display_output.h"
#include "platform/display/virtual_display.h"
#include "platform/window/window.h"

void ResetLibraryRecords() {
  // The window's end leaves its WM_QUIT in the thread's queue.
  MSG left;
  // The removal happens in the condition, so the body is empty. A WM_QUIT left behind would stop
  // the next run's message loop at once.
  while (PeekMessageA(&left, nullptr, 0, 0, PM_REMOVE)) {
  }
  WindowPumpLinks.Reset();
  LibraryGraphicsLinks.Reset();
  InitArchiveManager();
  RegisterArchiveAwareFileSet(nullptr);
  ScreenDevice = ScreenDeviceRecord{};
  DisplayDevice = DisplayDeviceRecord{};
  ResetGraphicsState();
  ResetVirtualDisplay();
  ResetPresentedFrames();
  SystemRecord& record = GetSystemRecord();
  // Reset member by member, so a part added to the record needs its own line here.
  record.log = LogRecord{};
  record.windowSettings = WindowSettings{};
  record.window = WindowState{};
  record.run = LibraryRunState{};
  record.settings = LibrarySettings{};
  ResetDebugKeys();
  ResetTitleLine();
}
