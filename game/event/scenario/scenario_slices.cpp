// Time-sliced loading: each call compiles listed scripts and reads listed
// data files, whole items one after another, until 20 ms have passed since
// it began, then reports how many items are done. An item begun is
// finished, so a call lasts its 20 ms plus at most that one item; with
// nothing left it sleeps out the rest of its 20 ms on the game's clock.
#include "engine/core/api.h"
#include "game/event/scenario/scenario_compiler.h"
#include "game/event/scenario/scenario_loading.h"
#include "platform/kernel/kernel.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr uint32_t kSliceMs = 20;
constexpr int kEventListCount = 4;

int32_t ClampedSum(int64_t sum) {
  return static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}

// Does the next item, in the order of the lists: the official automatic and
// free events, the other automatic and free events, then the data files.
// False when nothing is left. A list emptied while its count still expects
// entries (the name maps rebuilt mid-load) is done: an event list's count
// goes to what was listed and the data files' count to the queue's size, so
// the items done meet the total.
bool LoadNextItem(ScenarioManager& manager) {
  for (int list = 0; list < kEventListCount; ++list) {
    int32_t& compiled = manager.compiledCounts[list];
    const int32_t listed = manager.listedCounts[list];
    if (compiled >= listed) continue;
    std::vector<ScenarioEvent>& events = manager.EventList(list);
    if (compiled < 0 || static_cast<size_t>(compiled) >= events.size()) {
      compiled = listed;
      continue;
    }
    CompileScenarioEvent(events[static_cast<size_t>(compiled)]);
    ++compiled;
    return true;
  }
  int32_t& read = manager.compiledCounts[kDataFilesReadCount];
  const int32_t queued = static_cast<int32_t>(std::min<size_t>(manager.dataFileQueue.size(), INT32_MAX));
  if (read > queued) read = queued;
  if (read < 0 || read >= queued) return false;
  ReadScenarioDataFile(manager.dataFileQueue[static_cast<size_t>(read)]);
  ++read;
  return true;
}

}  // namespace

int32_t LoadScenarioSlice(ScenarioManager& manager) {
  int64_t total = static_cast<int64_t>(manager.dataFileQueue.size());
  for (int list = 0; list < kEventListCount; ++list) total += manager.listedCounts[list];
  manager.total = ClampedSum(total);

  // Elapsed time by unsigned difference: right across the clock's wrap.
  const uint32_t start = static_cast<uint32_t>(ApiReadMillisecondClock(0));
  for (;;) {
    const uint32_t elapsed = static_cast<uint32_t>(ApiReadMillisecondClock(0)) - start;
    if (elapsed >= kSliceMs) break;
    if (!LoadNextItem(manager)) Sleep(kSliceMs - elapsed);
  }

  int64_t done = 0;
  for (int32_t count : manager.compiledCounts) done += count;
  return ClampedSum(done);
}
