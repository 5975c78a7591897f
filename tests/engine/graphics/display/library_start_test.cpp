// The library's start-up and end, headless, through their API entries: the
// log lines in order, the first frame, what the end leaves, and the ways a
// start fails.
#include "engine/core/api.h"
#include "engine/core/api/api_lock.h"
#include "engine/core/archive/archive_manager.h"
#include "engine/core/files/file_table.h"
#include "engine/core/input/input_texts.h"
#include "engine/core/library/library_links.h"
#include "engine/core/library/library_texts.h"
#include "engine/core/library/system_record.h"
#include "engine/core/sound/sound_texts.h"
#include "engine/core/window/window_links.h"
#include "engine/core/window/window_texts.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/display/display_texts.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphics_texts.h"
#include "engine/graphics/graphs/graph_loading_texts.h"
#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/text/font_record.h"
#include "platform/display/display_output.h"
#include "platform/display/virtual_display.h"
#include "platform/files/files.h"
#include "platform/window/window.h"
#include "platform/window/window_injection.h"
#include "tests/support/environment/fake_clock.h"
#include "tests/support/environment/recording_hooks.h"
#include "tests/support/environment/scoped_environment.h"
#include "tests/support/game_files/temp_game_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr char kCaption[] = "karu start test";  // the window text: the class name too

class LibraryStart : public testing::Test {
protected:
  void SetUp() override {
    SetWindowLockFolder(locks_.Path().c_str());
    Prepare();
  }
  void TearDown() override {
    CleanUp();
    SetWindowLockFolder(nullptr);
  }

  // A fresh library before a start: the game folder current, window mode,
  // the window focused when shown (as a desktop does), running while
  // inactive, a log without time stamps, a fake clock (the start's waits
  // pass at once).
  void Prepare() {
    clock_ = std::make_unique<FakeClock>(10'000'000);
    FocusWindowsWhenShown(true);
    ResetVirtualDisplay();
    ResetPresentedFrames();
    FailNextSurfaces(0, 0);
    ScreenDevice = ScreenDeviceRecord{};
    DisplayDevice = DisplayDeviceRecord{};
    ResetGraphicsState();
    SystemRecord& record = GetSystemRecord();
    record.log = LogRecord{};
    record.log.noTimeStamp = 1;
    record.windowSettings = WindowSettings{};
    record.window = WindowState{};
    record.run = LibraryRunState{};
    record.settings = LibrarySettings{};
    record.windowSettings.windowMode = 1;
    record.windowSettings.runWhileInactive = 1;
    ApiSetWindowCaption(kCaption);
  }
  void CleanUp() {
    // The window's end leaves its WM_QUIT in the thread's queue; the process
    // would end now, the next start must not see it.
    MSG left;
    while (PeekMessageA(&left, nullptr, 0, 0, PM_REMOVE)) {
    }
    WindowPumpLinks.Reset();
    LibraryGraphicsLinks.Reset();
    FocusWindowsWhenShown(false);
    // The start registered the archive-aware file set; plain files again.
    InitArchiveManager();
    RegisterArchiveAwareFileSet(nullptr);
    ScreenDevice = ScreenDeviceRecord{};
    DisplayDevice = DisplayDeviceRecord{};
    ResetGraphicsState();
    ResetVirtualDisplay();
    FailNextSurfaces(0, 0);
    GetSystemRecord().log = LogRecord{};
    GetSystemRecord().windowSettings = WindowSettings{};
    clock_.reset();
  }

  // The log with LF line ends.
  std::string Log() const {
    std::string text = game_.Read("Log.txt");
    std::erase(text, '\r');
    return text;
  }
  // Each text stands in the log after the one before it.
  void ExpectInOrder(const std::vector<std::string>& texts) const {
    const std::string log = Log();
    size_t at = 0;
    for (const std::string& text : texts) {
      const size_t found = log.find(text, at);
      ASSERT_NE(found, std::string::npos) << "missing or out of order: " << text << "\nlog:\n" << log;
      at = found + text.size();
    }
  }
  bool Logged(const std::string& text) const { return Log().find(text) != std::string::npos; }
  static std::string LockPath() { return WindowClassLockPath(kCaption); }
  // True when a new open file description cannot lock the class's file.
  static bool ClassLocked() {
    const int fd = open(LockPath().c_str(), O_RDONLY);
    if (fd < 0) return false;
    const bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return locked;
  }

  TempFolder locks_;
  TempGameFolder game_;
  RecordingHooks hooks_;
  std::unique_ptr<FakeClock> clock_;
};

TEST_F(LibraryStart, StartsAndEndsInOrderWithAFirstFrameInBlack) {
  const ScopedEnvironment headlessSound("SDL_AUDIODRIVER", "dummy");
  const std::string startFolder = CurrentFolderName();
  ASSERT_EQ(ApiInitLibrary(), 0);
  ExpectInOrder({
      kLogSystemInfo,
      "\t" + std::string(kLogLibraryVersion).substr(0, std::string(kLogLibraryVersion).find('%')),
      std::string("\t") + kLogOsPrefix + "WindowsVista ( Build 0 Linux ",
      std::string("\n") + kLogComInit + kLogComInitDone,
      "MB \n",  // the memory line
      kLogTimerTest,
      " " + std::string(kLogDoubleStartCheck) + kLogNoDoubleStart,
      kLogRegisteringClass,
      kLogCreatingWindowed,
      kLogImeDisabled,
      kLogInputStart,
      kLogSoundInit,
      kLogSoundInitDone,
      kMsgDDInitStart,
      std::string("\t") + kMsgGraphicsInitStart,
  });
  // The timer test: both clocks moved at every poll; the finer one wins.
  EXPECT_TRUE(
      Logged("\x81"
             "F60  "))
      << Log();
  const SystemRecord& record = GetSystemRecord();
  std::optional<ApiLockScope> pumpThreadHeldOff(std::in_place);
  EXPECT_EQ(record.run.starting, 0);
  EXPECT_EQ(record.run.running, 1);
  EXPECT_EQ(record.system.osCode, 264);
  EXPECT_EQ(ScreenDevice.emulatedFrontScreen, 1);
  EXPECT_EQ(GetVSyncWait(), 1);
  EXPECT_EQ(GraphicsState.drawScreen, kFrontScreen);
  HWND window = record.windowSettings.handle;
  EXPECT_TRUE(IsWindow(window));
  EXPECT_TRUE(ClassLocked());
  // The fonts' texture caches are graphs of their own.
  int fontGraphs = 0;
  for (int slot = 0; slot < kFontTableSize; ++slot)
    if (const FontRecord* font = FontAtSlot(slot)) fontGraphs += (font->cacheGraph > 0) + (font->edgeGraph > 0);
  EXPECT_EQ(CountGraphs() - fontGraphs, 0) << "the black graphs of the start are freed";

  ASSERT_EQ(PresentFrame(), 0);
  const PresentedFrame frame = LastPresentedFrame();
  ASSERT_EQ(frame.width, 640);
  ASSERT_EQ(frame.height, 480);
  int lit = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) lit += frame.Rgb(x, y) != 0;
  EXPECT_EQ(lit, 0);
  pumpThreadHeldOff.reset();

  // The game moves elsewhere; the end brings the start folder back.
  ASSERT_TRUE(CreateDirectoryA("Data"));
  ASSERT_TRUE(SetCurrentDirectoryA("Data"));
  const size_t endsFrom = Log().size();
  ASSERT_EQ(ApiEndLibrary(), 0);
  const std::string end = Log().substr(endsFrom);
  const std::vector<std::string> endOrder = {kMsgDDEndStart, kLogDirectInputEnded, kLogSoundEndDone, kLogWindowClosing,
                                             kLogComEnd};
  size_t at = 0;
  for (const std::string& text : endOrder) {
    const size_t found = end.find(text, at);
    ASSERT_NE(found, std::string::npos) << text << "\nend of the log:\n" << end;
    at = found;
  }
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(record.windowSettings.handle, nullptr);
  EXPECT_EQ(record.run.running, 0);
  EXPECT_EQ(record.window.pumpThread, nullptr) << "the pump thread was waited for";
  EXPECT_FALSE(InspectApiLock().created);
  EXPECT_FALSE(ClassLocked());
  EXPECT_EQ(FindWindowA(kCaption, nullptr), nullptr);
  EXPECT_EQ(CurrentFolderName(), startFolder);
}

// How a start ends, through the recording hooks: started (0), refused (-1)
// or the process ended (its exit code).
TEST_F(LibraryStart, FailuresEndTheStartWithTheirLines) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    int outcome;                  // 0, -1, or kExited
    std::string line;             // the log line that says why
    std::function<void()> check;  // after the start, before the end
  };
  constexpr int kExited = 1;
  int heldLock = -1;
  auto holdLockElsewhere = [&] {
    heldLock = open(LockPath().c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_EQ(flock(heldLock, LOCK_EX | LOCK_NB), 0) << "the class is still locked";
  };
  const Case cases[] = {
      {"DirectDraw fails once", [] { FailNextSurfaces(DDSCAPS_ZBUFFER, 1); }, 0, kMsgSwitchToSoftware,
       [] {
         EXPECT_EQ(IsSoftwareImageMode(), 1);
         EXPECT_EQ(GetSystemRecord().run.running, 1);
       }},
      // The retry runs in software images without DirectDraw, whose start
      // has no failure that is not fatal of its own; the second failure is
      // staged in software images shown through DirectDraw, which make a Z
      // buffer at 8 bits.
      {"DirectDraw fails in software images",
       [] {
         GetSystemRecord().windowSettings.windowMode = 0;
         ScreenDevice.requestedColorBits = ScreenDevice.colorBits = 8;
         ScreenDevice.softwareImageFlag = 1;
         FailNextSurfaces(DDSCAPS_ZBUFFER, 1);
       },
       kExited, kMsgDirectDrawInitFailed, nullptr},
      {"24-bit desktop in window mode", [] { SetVirtualDesktopBits(24); }, -1, kLogNo24BitColor, nullptr},
      {"24-bit desktop in full screen",
       [] {
         SetVirtualDesktopBits(24);
         GetSystemRecord().windowSettings.windowMode = 0;
       },
       0, "", nullptr},
      {"24 bits asked of the screen", [] { ScreenDevice.requestedColorBits = 24; }, -1, kLogNo24BitColor, nullptr},
      {"second start while one runs", holdLockElsewhere, -1, std::string(kLogDoubleStartCheck) + kLogDoubleStartEnds,
       [] { EXPECT_EQ(ApiDoubleStartRefused(), 1) << "the caller is told why"; }},
      {"second start allowed",
       [&] {
         GetSystemRecord().settings.doubleStartAllowed = 1;
         holdLockElsewhere();
       },
       0, std::string(kLogDoubleStartCheck) + kLogDoubleStartGoesOn, [] { EXPECT_EQ(ApiDoubleStartRefused(), 0); }},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!first) {
      CleanUp();
      Prepare();
    }
    first = false;
    c.arrange();
    int outcome = 0;
    try {
      outcome = ApiInitLibrary();
    } catch (const ProcessExit& exit) {
      EXPECT_EQ(exit.code, -1);
      outcome = kExited;
    }
    EXPECT_EQ(outcome, c.outcome);
    if (!c.line.empty()) {
      EXPECT_TRUE(Logged(c.line)) << Log();
    }
    if (c.check) c.check();
    if (outcome == 0) {
      EXPECT_TRUE(IsWindow(GetSystemRecord().windowSettings.handle));
      EXPECT_EQ(ApiEndLibrary(), 0);
    }
    // Whatever the outcome, nothing of the library is left running.
    EXPECT_EQ(GetSystemRecord().windowSettings.handle, nullptr);
    EXPECT_EQ(GetSystemRecord().window.pumpThread, nullptr);
    if (outcome != kExited) {
      EXPECT_EQ(GetSystemRecord().run.starting, 0);
    }
    EXPECT_EQ(GetSystemRecord().run.comInitialised, 0);
    if (heldLock >= 0) {
      close(heldLock);
      heldLock = -1;
    }
    EXPECT_FALSE(ClassLocked()) << Log();
  }
}

}  // namespace
