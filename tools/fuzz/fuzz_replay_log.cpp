// Fuzzes the replay log as a replay file or a save's log is read: its save
// form read back, then played frame by frame as a playback takes it (up to
// a bound of frames; markers whose random state differs show their banner).
#include "game/core/replay_log.h"
#include "game/data/files/data_file_buffer.h"
#include "tools/fuzz/fuzz_support.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InstallQuietHooks();
  DataFileBuffer save;
  save.buffer.assign(data, data + size);
  WithinCost(size, [&] {
    ReplayLog log;
    if (!ReadReplayLog(log, save)) return;
    if (log.codes.size() != log.values.size()) __builtin_trap();
    for (int frame = 0; frame < 20000; ++frame) (void)PlayReplayFrame(log);
  });
  if (save.cursor < 0 || static_cast<size_t>(save.cursor) > save.buffer.size()) __builtin_trap();
  return 0;
}
