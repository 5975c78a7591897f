// The display's frame time, measured after every mode change: the refresh
// rate, then samples of the time between vertical blanks, and the throttle
// that presentation waits with. Every wait is one sleeping call on the
// display and is bounded; a measurement that fails leaves the values
// unknown (-1).
#include "engine/graphics/display/display_device.h"

#include "engine/core/library/log.h"
#include "engine/core/window/main_window.h"
#include "engine/graphics/display/display_texts.h"
#include "platform/display/gdi_blit.h"
#include "platform/kernel/kernel.h"
#include "platform/window/window.h"

namespace {

constexpr DWORD kWaitLimitMs = 100;  // longer than any frame of a working display
constexpr int kWaitTurnLimit = 64;   // display waits per wait, should the clock stand still
constexpr int kPasses = 5;

int64_t Microseconds() {
  int64_t counter = 0;
  QueryPerformanceCounter(&counter);
  return counter;
}

// Waits until the condition holds, one display wait per turn; false when
// it did not within the limit.
template <typename Condition>
bool WaitFor(Condition condition, DWORD how) {
  IDirectDraw7* dd = DisplayDevice.object.Get();
  const DWORD start = timeGetTime();
  for (int turn = 0; !condition(); ++turn) {
    if (turn == kWaitTurnLimit || timeGetTime() - start > kWaitLimitMs) return false;
    if (dd->WaitForVerticalBlank(how, nullptr) != DD_OK) Sleep(1);
  }
  return true;
}

bool InBlank() {
  BOOL blank = FALSE;
  DisplayDevice.object->GetVerticalBlankStatus(&blank);
  return blank != FALSE;
}

int ScanLine() {
  DWORD line = 0;
  DisplayDevice.object->GetScanLine(&line);
  return static_cast<int>(line);
}

// Until the scan line drops below start or a blank begins.
bool WaitForWrapOrBlank() {
  const int start = ScanLine();
  return WaitFor([&] { return InBlank() || ScanLine() < start; }, DDWAITVB_BLOCKBEGIN);
}

bool WaitForBlankEnd() {
  return WaitFor([] { return !InBlank(); }, DDWAITVB_BLOCKEND);
}

int ReadRefreshRate() {
  if (GetWindowsVersionCode() < 0x104) return -1;
  const HWND window = QueryMainWindowHandle();
  HDC dc = window ? GetDC(window) : nullptr;
  const int rate = GetDeviceCaps(dc, VREFRESH);
  if (dc) ReleaseDC(window, dc);
  return rate < 60 ? -1 : rate;
}

}  // namespace

int FrameTimeFromSamples(const int* samples, int count) {
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count; ++j)
      if (samples[i] == samples[j]) return samples[i];
  return -1;
}

void MeasureDisplayTiming() {
  DisplayDevice.refreshRate = ReadRefreshRate();
  DisplayDevice.frameTimeMs = -1;
  DisplayDevice.throttleMs = -1;
  DisplayDevice.frameSampleCount = 0;
  if (!IsDirectDrawUsed()) {
    DisplayDevice.refreshRate = 60;
    return;
  }
  if (!DisplayDevice.object) return;
  const int samples = DisplayDevice.refreshRate != -1 ? 4 : 20;
  DisplayDevice.scanLines = GetSystemMetrics(SM_CYSCREEN);
  WriteLogFormat(kMsgScanLines, DisplayDevice.scanLines);

  bool ok = true;
  for (int i = 0; i < 3 && ok; ++i) ok = WaitForWrapOrBlank() && WaitForBlankEnd();
  ok = ok && WaitForWrapOrBlank();

  int64_t totalUs = 0;
  int totalSamples = 0;
  for (int pass = 0; pass < kPasses && ok && DisplayDevice.frameTimeMs == -1; ++pass) {
    for (int i = 0; i < samples && ok; ++i) {
      const DWORD startMs = timeGetTime();
      const int64_t startUs = Microseconds();
      ok = WaitForBlankEnd() && WaitForWrapOrBlank();
      DisplayDevice.frameSamples[i] = static_cast<int>(timeGetTime() - startMs);
      totalUs += Microseconds() - startUs;
      ++totalSamples;
    }
    if (!ok) break;
    DisplayDevice.frameSampleCount = samples;
    DisplayDevice.frameTimeMs = FrameTimeFromSamples(DisplayDevice.frameSamples, samples);
    if (DisplayDevice.refreshRate == -1 && totalUs > 0) {
      // Lines per 10 s, rounded: the rate in Hz.
      const int64_t l = 10'000'000LL * totalSamples / totalUs;
      DisplayDevice.refreshRate = static_cast<int>(l / 10 + (l % 10 > 5 ? 1 : 0));
    }
  }
  if (DisplayDevice.frameTimeMs == -1) {
    WriteLogText(kMsgFrameTimeFailed);
    return;
  }
  WriteLogFormat(kMsgFrameTime, DisplayDevice.frameTimeMs);
  for (int i = 0; i < DisplayDevice.frameSampleCount; ++i)
    WriteLogFormat("\tTri%02d:%d msec", i, DisplayDevice.frameSamples[i]);
  DisplayDevice.throttleMs = (2 * DisplayDevice.frameTimeMs - 4) / 3;
}
