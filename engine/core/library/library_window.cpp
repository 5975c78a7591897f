// The system and window part of the library start-up, and the window's end.
#include "engine/core/files/dropped_files.h"
#include "engine/core/input/text_entry.h"
#include "engine/core/library/library_system.h"
#include "engine/core/library/library_texts.h"
#include "engine/core/library/log.h"
#include "engine/core/library/system_record.h"
#include "engine/core/routines/text_routines.h"
#include "engine/core/routines/twister.h"
#include "engine/core/window/main_window.h"
#include "engine/core/window/message_pump.h"
#include "platform/fonts/gdi_font.h"
#include "platform/input/ime.h"
#include "platform/kernel/kernel.h"
#include "platform/window/window.h"

namespace {

constexpr char kDefaultClassName[] = "D123987X";
constexpr DWORD kStartPumpMs = 200;
constexpr DWORD kTimerTestMs = 1000;
constexpr int kTimerTestChanges = 60;
constexpr UINT kKoreanCodePage = 949;

SystemRecord& Record() { return GetSystemRecord(); }
WindowSettings& Settings() { return GetSystemRecord().windowSettings; }
WindowState& State() { return GetSystemRecord().window; }
bool HostWindowMode() { return GetSystemRecord().log.hostWindowMode != 0; }

uint32_t MinimumTimerPeriod() {
  TIMECAPS caps{};
  timeGetDevCaps(&caps, sizeof caps);
  return caps.wPeriodMin;
}

void RecordMemoryStatus() {
  MEMORYSTATUS status{};
  GlobalMemoryStatus(&status);
  SystemInformation& info = Record().system;
  info.totalMemoryMb = static_cast<double>(status.dwTotalPhys) / 1048576.0;
  info.availableMemoryMb = static_cast<double>(status.dwAvailPhys) / 1048576.0;
  WriteLogFormat(kLogMemory, info.totalMemoryMb, info.availableMemoryMb);
  char line[64];
  FormatString(line, sizeof line, "%.2fMB\n", info.availableMemoryMb);
  OutputDebugStringA(line);
}

// Counts how often each clock changes while the test runs (at most a second,
// until one of them changed 60 times); the finer one serves the microsecond
// counter. The polls sleep a millisecond apart instead of spinning.
void TestTimerResolution() {
  TimerState& timer = Record().timer;
  WriteLogText(kLogTimerTest);
  int timerChanges = 0, counterChanges = 0;
  const DWORD start = timeGetTime();
  DWORD lastTime = start;
  int64_t lastCount = 0;
  QueryPerformanceCounter(&lastCount);
  while (timerChanges < kTimerTestChanges && counterChanges < kTimerTestChanges &&
         timeGetTime() - start < kTimerTestMs) {
    if (ProcessMessage() != 0) break;
    Sleep(1);
    const DWORD time = timeGetTime();
    int64_t count = 0;
    QueryPerformanceCounter(&count);
    if (time != lastTime) ++timerChanges;
    if (count != lastCount) ++counterChanges;
    lastTime = time;
    lastCount = count;
  }
  WriteLogFormat(kLogTimerCounts, timerChanges, counterChanges);
  WriteLogText(" ");
  if (counterChanges >= timerChanges) {
    WriteLogFormat(kLogUsePerformanceCounter, static_cast<double>(timer.performanceFrequency) * 0.001);
  } else {
    WriteLogFormat(kLogUseMultimediaTimer, static_cast<int>(MinimumTimerPeriod()));
    timer.performanceCounterFlag = 0;
  }
  WriteLogText(" ");
}

// -1 after its line when a window of the class lives and a second start is
// not allowed.
int CheckDoubleStart() {
  WriteLogText(kLogDoubleStartCheck);
  if (!FindWindowA(Settings().className, nullptr)) {
    WriteLogText(kLogNoDoubleStart);
    return 0;
  }
  if (!Record().settings.doubleStartAllowed) {
    Record().run.doubleStartRefused = 1;
    return WriteLogText(kLogDoubleStartEnds);
  }
  WriteLogText(kLogDoubleStartGoesOn);
  return 0;
}

// The messages of the new window run for a while, a millisecond apart.
void PumpMessagesFor(DWORD ms) {
  const DWORD start = timeGetTime();
  while (timeGetTime() - start < ms) {
    ProcessMessage();
    Sleep(1);
  }
}

// The double-start check, then the main window: cursor, IME, character set,
// and the first messages. Menus and host windows are never used here.
int OpenMainWindow() {
  if (CheckDoubleStart() != 0) return -1;
  if (!HostWindowMode() && CreateMainWindow() != 0) return -1;
  HWND window = Settings().handle;
  if (!Settings().windowMode) {
    HideSystemCursor();
    WriteLogText(kLogCursorHidden);
  }
  WINNLSEnableIME(window, FALSE);
  WriteLogText(kLogImeDisabled);
  // The client area of window mode was recorded with the window.
  Record().run.textCharSet = GetOEMCP() == kKoreanCodePage ? 2 : 1;
  ShowMouseCursor(State().cursorShown);
  if (HostWindowMode()) return 0;
  if (!Settings().hiddenWindow) BringWindowToTop(window);
  PumpMessagesFor(kStartPumpMs);
  if (!Settings().hiddenWindow) FitWindowToScreen();
  return 0;
}

}  // namespace

void QueryPerformanceCounterFlag() {
  TimerState& timer = Record().timer;
  QueryPerformanceFrequency(&timer.performanceFrequency);
  timer.performanceCounterFlag = timer.performanceFrequency != 0 ? 1 : 0;
}

int InitSystemAndWindow() {
  ResetSystemRecord();
  WindowSettings& settings = Settings();
  if (!settings.className[0]) {
    FormatString(settings.className, sizeof settings.className, "%s",
                 settings.windowText[0] ? settings.windowText : kDefaultClassName);
  }
  State().mainThreadId = GetCurrentThreadId();
  RecordMemoryStatus();
  RecordDesktopMetrics();
  QueryPerformanceCounterFlag();
  timeBeginPeriod(MinimumTimerPeriod());
  if (Record().timer.performanceCounterFlag) TestTimerResolution();
  SeedMersenneTwister(timeGetTime());
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, 0);
  if (!settings.noWindow && OpenMainWindow() != 0) return -1;
  StartProcessMessageThread();
  return 0;
}

int EndWindow() {
  WindowSettings& settings = Settings();
  WindowState& state = State();
  if (!settings.handle) return 0;
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, 0);
  if (settings.noWindow) {
    RequestLibraryEnd();
  } else {
    WINNLSEnableIME(settings.handle, TRUE);
    ShowMouseCursor(1);
    PostWindowCloseOnce();
    // The close destroys the window, whose end requests the pump's end; a
    // window gone without that request is not waited for.
    while (ProcessMessage() == 0 && IsWindow(settings.handle)) {
    }
    UnregisterClassA(settings.className, state.module);
  }
  DeleteAllTextEntries();
  FreeDroppedFiles();
  WaitForProcessMessageThread();
  timeEndPeriod(MinimumTimerPeriod());
  settings.handle = nullptr;
  return 0;
}
