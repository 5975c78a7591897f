// The library's start-up, headless, from ApiInitLibrary to the first
// presented frame, once (a start is made once per process): its total, and
// each step's share of it. Steps are told apart by their first log text,
// stamped as it reaches the debugger output; every sleep of the main thread
// is recorded through the replaceable clock, so the waits are shown apart:
// the start-up's own (the 100 ms processor-clock measurement, the timer
// test's polls, the 200 ms of pumping after the window is made) and the
// graphics device's (the mode change's pause, the display timing). The
// device's start is shown in its parts.
// Counters: total_ms; own_waits and device_waits, shares of the total;
// work, the share left when every sleep is taken away.
#include "bench/bench_folder.h"
#include "engine/core/api.h"
#include "engine/core/api/api_lock.h"
#include "engine/core/input/input_texts.h"
#include "engine/core/input/text_entry_texts.h"
#include "engine/core/library/library_texts.h"
#include "engine/core/library/system_record.h"
#include "engine/core/window/window_links.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/display/display_texts.h"
#include "engine/graphics/graphics_state.h"
#include "platform/files/files.h"
#include "platform/hooks.h"
#include "platform/kernel/clock.h"
#include "platform/window/window.h"
#include "platform/window/window_injection.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double NowUs() { return std::chrono::duration<double, std::micro>(Clock::now().time_since_epoch()).count(); }

// The step that begins with each log text (the text up to its first '%' or
// line end: the log hands line ends on as CR LF).
enum class Waits { None, Own, Device };  // whose waits a step's sleeps are
struct Step {
  const char* name;
  std::string firstText;  // empty: begins at the call
  Waits waits;
};

std::string Marker(const char* text) {
  const std::string whole = text;
  return whole.substr(0, whole.find_first_of("%\n"));
}

const std::vector<Step>& Steps() {
  static const std::vector<Step> steps = {
      {"files, archives, log", "", Waits::None},
      {"system information (100 ms clock measurement)", Marker(kLogSystemInfo), Waits::Own},
      {"COM", Marker(kLogComInit), Waits::None},
      {"system record, memory, desktop", Marker(kLogMemory), Waits::None},
      {"timer test", Marker(kLogTimerTest), Waits::Own},
      {"double-start check, main window", Marker(kLogDoubleStartCheck), Waits::None},
      {"200 ms pump, window fitted, pump thread", Marker(kLogImeDisabled), Waits::Own},
      {"input devices", Marker(kLogInputStart), Waits::None},
      {"graphics: object, clipper", Marker(kMsgDDInitStart), Waits::Device},
      {"graphics: mode set (its pause)", Marker(kMsgModeChangeStart), Waits::Device},
      {"graphics: surfaces, graphs, copy timing", Marker(kMsgDDSurfacesStart), Waits::Device},
      {"graphics: display timing", Marker(kMsgScanLines), Waits::Device},
      {"graphics: blend tables", Marker(kMsgModeChangeDone), Waits::Device},
      {"text entry, screens blackened", Marker(kLogTextEntryStart), Waits::None},
      {"first present", "", Waits::None},  // begins when ApiInitLibrary returns
  };
  return steps;
}

struct Recorder {
  std::mutex mutex;
  std::thread::id mainThread;
  std::vector<double> stepStartUs;  // per step, 0 until seen
  struct Sleep {
    double startUs, endUs;
  };
  std::vector<Sleep> sleeps;
};

Recorder g_recorder;

void RecordDebugOutput(const char* text) {
  const double now = NowUs();
  std::lock_guard lock(g_recorder.mutex);
  const std::vector<Step>& steps = Steps();
  for (size_t i = 0; i < steps.size(); ++i) {
    if (g_recorder.stepStartUs[i] == 0 && !steps[i].firstText.empty() &&
        std::string(text).rfind(steps[i].firstText, 0) == 0) {
      g_recorder.stepStartUs[i] = now;
    }
  }
}

uint64_t RealMicroseconds(void*) {
  static const Clock::time_point start = Clock::now();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
}

void RecordingSleep(void*, uint32_t ms) {
  const double start = NowUs();
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  if (std::this_thread::get_id() != g_recorder.mainThread) return;
  std::lock_guard lock(g_recorder.mutex);
  g_recorder.sleeps.push_back({start, NowUs()});
}

void LibraryStartToFirstFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  static BenchFolder folder;
  const std::string previousFolder = CurrentFolderName();
  SetCurrentDirectoryA(folder.Path().c_str());
  SetWindowLockFolder(folder.Path().c_str());
  FocusWindowsWhenShown(true);  // as a desktop focuses the window it shows

  ScreenDevice = ScreenDeviceRecord{};
  DisplayDevice = DisplayDeviceRecord{};
  ResetGraphicsState();
  SystemRecord& record = GetSystemRecord();
  record.log = LogRecord{};
  record.windowSettings = WindowSettings{};
  record.windowSettings.windowMode = 1;
  record.windowSettings.runWhileInactive = 1;
  ApiSetWindowCaption("karu bench start");

  const std::vector<Step>& steps = Steps();
  g_recorder.mainThread = std::this_thread::get_id();
  g_recorder.stepStartUs.assign(steps.size(), 0);
  PlatformHooks hooks = PlatformHooksSeam.Get();
  hooks.debugOutput = RecordDebugOutput;
  PlatformHooksSeam.Set(hooks);
  ClockSeam.Set({.microseconds = RealMicroseconds, .sleep = RecordingSleep, .context = nullptr});

  double startUs = 0, endUs = 0;
  for (auto _ : state) {
    startUs = NowUs();
    g_recorder.stepStartUs[0] = startUs;
    if (ApiInitLibrary() != 0) {
      state.SkipWithError("the library did not start");
      break;
    }
    g_recorder.stepStartUs[steps.size() - 1] = NowUs();
    {
      ApiLockScope lock;
      PresentFrame();
    }
    endUs = NowUs();
    state.SetIterationTime((endUs - startUs) * 1e-6);
  }
  ClockSeam.Reset();
  PlatformHooksSeam.Reset();
  if (endUs > 0) ApiEndLibrary();
  MSG left;
  while (PeekMessageA(&left, nullptr, 0, 0, PM_REMOVE)) {
  }
  WindowPumpLinks.Reset();
  FocusWindowsWhenShown(false);
  SetWindowLockFolder(nullptr);
  SetCurrentDirectoryA(previousFolder.c_str());
  if (endUs == 0) return;

  const double total = endUs - startUs;
  double ownWaits = 0, deviceWaits = 0, allSleeps = 0;
  std::printf("\n%-48s %9s %7s %12s\n", "step of the start-up", "ms", "share", "of it asleep");
  for (size_t i = 0; i < steps.size(); ++i) {
    const double from = g_recorder.stepStartUs[i];
    double to = endUs;
    for (size_t j = i + 1; j < steps.size(); ++j) {
      if (g_recorder.stepStartUs[j] > 0) {
        to = g_recorder.stepStartUs[j];
        break;
      }
    }
    if (from == 0) continue;  // a step whose text never came
    double asleep = 0;
    for (const Recorder::Sleep& sleep : g_recorder.sleeps) {
      if (sleep.startUs >= from && sleep.startUs < to) asleep += sleep.endUs - sleep.startUs;
    }
    allSleeps += asleep;
    if (steps[i].waits == Waits::Own) ownWaits += asleep;
    if (steps[i].waits == Waits::Device) deviceWaits += asleep;
    std::printf("%-48s %9.2f %6.1f%% %9.2f ms\n", steps[i].name, (to - from) * 1e-3, 100.0 * (to - from) / total,
                asleep * 1e-3);
  }
  std::printf("%-48s %9.2f\n\n", "total", total * 1e-3);
  state.counters["total_ms"] = total * 1e-3;
  state.counters["own_waits"] = ownWaits / total;
  state.counters["device_waits"] = deviceWaits / total;
  state.counters["work"] = (total - allSleeps) / total;
}

BENCHMARK(LibraryStartToFirstFrame)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
