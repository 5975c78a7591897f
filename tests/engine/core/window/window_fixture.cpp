/*
 * Gives each window test a freshly reset record and removes its window, queued messages and window
 * class afterwards, so nothing carries over to the next test. Tests call OpenWindow after SetUp,
 * then inject events and Pump.
 */
#include "tests/engine/core/window/window_fixture.h"

#include "engine/core/api/api_lock.h"
#include "engine/core/files/dropped_files.h"
#include "engine/core/input/typed_char_ring.h"
#include "engine/core/library/log.h"
#include "engine/core/window/main_window.h"
#include "engine/core/window/message_pump.h"
#include "platform/window/window.h"
#include "platform/window/window_injection.h"

void MainWindowTest::SetUp() {
  Record().log.noTimeStamp = 1;
  CreateLogFile();
  Record().windowSettings = WindowSettings{};
  Record().window = WindowState{};
  Record().run = LibraryRunState{};
  WindowPumpLinks.Reset();
  ClearTypedChars();
}

void MainWindowTest::TearDown() {
  WindowState& state = State();
  // The pump thread must end before the state, links and lock it uses are reset below.
  if (state.pumpThread) {
    RequestLibraryEnd();
    WaitForProcessMessageThread();
  }
  if (IsWindow(Window())) DestroyWindow(Window());
  MSG left;
  while (PeekMessageA(&left, nullptr, 0, 0, PM_REMOVE)) {
  }
  // A class cannot be unregistered while its window exists, and its name is lost once the settings
  // are reset.
  UnregisterClassA(Settings().className, nullptr);
  FreeDroppedFiles();
  ClearTypedChars();
  changedLinks_.reset();
  WindowPumpLinks.Reset();
  Record().windowSettings = WindowSettings{};
  Record().window = WindowState{};
  Record().run = LibraryRunState{};
  DestroyApiLock();
}

void MainWindowTest::OpenWindow(bool windowMode, double extendRate) {
  Settings().windowMode = windowMode ? 1 : 0;
  Settings().extendRate = extendRate;
  ASSERT_EQ(CreateMainWindow(), 0);
  ASSERT_TRUE(IsWindow(Window()));
  // The offscreen driver gives no focus of its own.
  ASSERT_TRUE(InjectFocus(Window(), true));
  // The window is inactive until this pump takes the focus event; at 0, the pump could wait in the
  // meantime.
  Settings().runWhileInactive = 1;
  Pump();
  Settings().runWhileInactive = 0;
  ASSERT_EQ(State().active, 1);
}

int MainWindowTest::Pump() { return ProcessMessage(); }

std::string MainWindowTest::Log() const {
  std::string text = logFolder_.Read();
  std::erase(text, '\r');
  return text;
}
