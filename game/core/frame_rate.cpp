/*
 * Turns readings of the millisecond clock into a frame rate and a play-time count, kept between
 * calls in one file-wide record and copied to the main interpreter on each call.
 */
#include "game/core/frame_rate.h"

#include "engine/core/api.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/main_interpreter.h"

namespace {

constexpr uint32_t kWindowMs = 500;
constexpr uint32_t kSecondMs = 1000;

struct FrameRateWindows {
  bool started = false;
  int32_t count = 0;
  uint32_t windowStart = 0;
  uint32_t secondStart = 0;
  int32_t result = 0;
};
FrameRateWindows windows;

}  // namespace

int32_t CountFrameRate(bool counted) {
  // Differences are taken unsigned, right across the clock's wrap.
  const auto now = static_cast<uint32_t>(ApiReadMillisecondClock(0));
  if (!windows.started) {
    windows.started = true;
    windows.windowStart = windows.secondStart = now;
  }
  if (counted) {
    ++windows.count;
    if (now - windows.windowStart >= kWindowMs) {
      // 31 frames counted in a window give 62, also when the window ran to 520 ms.
      windows.result = windows.count * 2;
      windows.count = 0;
      windows.windowStart = now;
    }
  }
  MainInterpreter& interpreter = *TheMainInterpreter;
  // One call adds at most one second: after 2500 ms it adds one and leaves 1500 for later calls.
  if (now - windows.secondStart >= kSecondMs) {
    windows.secondStart += kSecondMs;
    // Added unsigned, since signed overflow would be undefined.
    interpreter.playSeconds = static_cast<int32_t>(static_cast<uint32_t>(interpreter.playSeconds) + 1);
  }
  interpreter.secondFraction = static_cast<int32_t>(now - windows.secondStart);
  interpreter.logicFramesPerSecond = windows.result;
  return windows.result;
}

void ResetFrameRateCounter() { windows = FrameRateWindows{}; }
