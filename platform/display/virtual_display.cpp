/*
 * Simulates a display in memory: blanks and scan lines are computed from the clock on demand, and
 * mode changes only alter stored values. A single DisplayState holds the timing, the modes and the
 * change count, and its mutex is held while they are used. The timing functions read the clock
 * through Now, find the latest blank with BlankIndex and BlankStart, and measure from there. The
 * two waits work out their target under the lock and sleep after releasing it, so other threads
 * can still query the display.
 */
#include "platform/display/virtual_display.h"

#include "platform/kernel/clock.h"

#include <mutex>

namespace {

constexpr uint64_t kFrameUsNumerator = 1000000;  // one frame = 1000000 / 60 us

struct DisplayTiming {
  uint64_t anchorUs = 0;
  bool waited = false;  // lastBlank is valid
  uint64_t lastBlank = 0;
};

struct DisplayState {
  std::mutex mutex;
  DisplayTiming timing;
  VirtualDisplayMode desktop{1920, 1080, 32, 60};
  VirtualDisplayMode current{1920, 1080, 32, 60};
  std::vector<VirtualDisplayMode> modes;
  // Tells an empty custom list from no custom list, in which case DefaultModes applies.
  bool customModes = false;
  int changes = 0;
};

DisplayState& State() {
  static DisplayState state;
  return state;
}

uint64_t BlankStart(const DisplayTiming& t, uint64_t k) {
  // Counted from the anchor each time so that rounding doesn't add up: blank 1 starts at 16666 us
  // and blank 3 at 50000, not 49998.
  return t.anchorUs + k * kFrameUsNumerator / kVirtualRefreshRate;
}

uint64_t BlankIndex(const DisplayTiming& t, uint64_t now) {
  if (now < t.anchorUs) return 0;
  return (now - t.anchorUs) * kVirtualRefreshRate / kFrameUsNumerator;
}

// The clock now; a clock that went back (a test clock installed) anchors
// the display there.
uint64_t Now(DisplayTiming& t) {
  const uint64_t now = ReadClockMicroseconds();
  // The callers subtract unsigned values and rely on now not being below the anchor. Clearing
  // waited drops a lastBlank that was counted from the old anchor.
  if (now < t.anchorUs) t = DisplayTiming{now, false, 0};
  return now;
}

uint64_t BlankLengthUs() {
  // 1000000 * 45 / (60 * 525) gives 1428 us.
  return kFrameUsNumerator * (kVirtualTotalLines - kVirtualVisibleLines) /
         (uint64_t{kVirtualRefreshRate} * kVirtualTotalLines);
}

// Sleeps whole milliseconds until the clock reaches target (at least once
// when target lies ahead).
void SleepUntil(uint64_t targetUs) {
  const uint64_t now = ReadClockMicroseconds();
  if (targetUs <= now) return;
  // Rounded up so that the requested sleep isn't shorter than the gap: 11666 us becomes 12 ms.
  const uint64_t ms = (targetUs - now + 999) / 1000;
  SleepOnClock(static_cast<uint32_t>(ms));
}

std::vector<VirtualDisplayMode> DefaultModes() {
  static const int sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1280, 960}, {1920, 1080}};
  std::vector<VirtualDisplayMode> modes;
  for (int bits : {8, 16, 32})
    for (const auto& s : sizes) modes.push_back({s[0], s[1], bits, kVirtualRefreshRate});
  return modes;
}

}  // namespace

bool VirtualDisplayInBlank() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  const uint64_t now = Now(s.timing);
  return now - BlankStart(s.timing, BlankIndex(s.timing, now)) < BlankLengthUs();
}

int VirtualDisplayScanLine() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  const uint64_t now = Now(s.timing);
  const uint64_t phase = now - BlankStart(s.timing, BlankIndex(s.timing, now));
  const uint64_t line = phase * kVirtualTotalLines * kVirtualRefreshRate / kFrameUsNumerator;
  return static_cast<int>((line + kVirtualVisibleLines) % kVirtualTotalLines);
}

void VirtualDisplayWaitBlankBegin() {
  auto& s = State();
  uint64_t target;
  {
    std::lock_guard lock(s.mutex);
    DisplayTiming& t = s.timing;
    const uint64_t now = Now(t);
    const uint64_t k = BlankIndex(t, now);
    // Say a first wait at 5000 us sets lastBlank to 1 and sleeps towards 16666. If the next call
    // comes at 20000, k is 1 and it waits for blank 2; if it comes at 34000, k is 2 and it takes
    // this branch.
    if (t.waited && k > t.lastBlank) {
      // The blank after the previous wait has come and gone: one starts now.
      t.anchorUs = now;
      // The new anchor is itself the start of blank 0, so the next wait within this frame aims at
      // blank 1.
      t.lastBlank = 0;
      return;
    }
    t.waited = true;
    t.lastBlank = k + 1;
    target = BlankStart(t, k + 1);
  }
  SleepUntil(target);
}

void VirtualDisplayWaitBlankEnd() {
  auto& s = State();
  uint64_t target;
  {
    std::lock_guard lock(s.mutex);
    const uint64_t now = Now(s.timing);
    const uint64_t start = BlankStart(s.timing, BlankIndex(s.timing, now));
    target = start + BlankLengthUs();
    // The latest blank is already over, so none is in progress.
    if (now >= target) return;
  }
  SleepUntil(target);
}

VirtualDisplayMode VirtualDesktopMode() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return s.desktop;
}

VirtualDisplayMode CurrentVirtualMode() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return s.current;
}

std::vector<VirtualDisplayMode> VirtualDisplayModes() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return s.customModes ? s.modes : DefaultModes();
}

bool SetVirtualMode(int width, int height, int bits, int refreshRate) {
  const int rate = refreshRate == 0 ? kVirtualRefreshRate : refreshRate;
  // VirtualDisplayModes takes and releases the mutex itself and returns a copy. The lock below
  // must not be moved ahead of this call, because std::mutex is not recursive.
  for (const auto& m : VirtualDisplayModes()) {
    if (m.width == width && m.height == height && m.bits == bits && m.refreshRate == rate) {
      auto& s = State();
      std::lock_guard lock(s.mutex);
      s.current = m;
      ++s.changes;
      return true;
    }
  }
  return false;
}

void RestoreVirtualDesktopMode() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.current = s.desktop;
  ++s.changes;
}

int VirtualModeChangeCount() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return s.changes;
}

void SetVirtualDisplayModes(const std::vector<VirtualDisplayMode>& modes) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.modes = modes;
  s.customModes = true;
}

void SetVirtualDesktopBits(int bits) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // Worked out before desktop.bits changes, or the two modes would no longer match. The refresh
  // rate plays no part.
  const bool desktopInForce =
      s.current.width == s.desktop.width && s.current.height == s.desktop.height && s.current.bits == s.desktop.bits;
  s.desktop.bits = bits;
  if (desktopInForce) s.current = s.desktop;
}

void ResetVirtualDisplay() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // Anchored at 0 as at process start, not at the clock's reading now: a
  // run that puts its own clock in place after the reset would otherwise
  // find its blanks at a phase set by whenever the reset happened.
  s.timing = DisplayTiming{};
  s.desktop = s.current = VirtualDisplayMode{1920, 1080, 32, 60};
  s.modes.clear();
  s.customModes = false;
  s.changes = 0;
}
