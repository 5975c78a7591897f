// The replay log: frame by frame, the eight input flags that drive the game
// (four directions, four game buttons), with markers of the random state, so
// that a save carries the input since the game's start and a later run can
// play it back to the same course. Runs of equal frames are kept as one
// entry. Its save form, on its own, is also a replay file.
#pragma once

#include "game/data/files/data_file_buffer.h"

#include <cstdint>
#include <vector>

// The flags byte of a frame.
enum ReplayFlag : uint8_t {
  kReplayUp = 1 << 0,
  kReplayDown = 1 << 1,
  kReplayLeft = 1 << 2,
  kReplayRight = 1 << 3,
  kReplayDecide = 1 << 4,
  kReplayCancel = 1 << 5,
  kReplaySub = 1 << 6,
  kReplayFourth = 1 << 7,
};

// Entry codes: 1-240 a run of that many frames (0 once played), and two
// markers holding a random state.
constexpr uint8_t kReplayLongestRun = 240;
constexpr uint8_t kReplayStartMarker = 250;
constexpr uint8_t kReplaySeedMarker = 251;

struct ReplayLog {
  // Empty, started with the current random state (GameRandom mode 1).
  ReplayLog();

  uint8_t pendingFlags = 0;  // of the run being recorded
  int32_t runLength = 0;     // its frames not yet appended
  std::vector<uint8_t> codes;
  std::vector<int32_t> values;  // a run's flags byte, a marker's random state
  int32_t readPosition = 0;     // the entry being played back
  int32_t playedFrames = 0;
  bool operator==(const ReplayLog&) const = default;
};

// Appends one frame.
void RecordReplayFrame(ReplayLog& log, uint8_t flags);
// Takes the next frame's flags. Past the last entry it shows the "replay
// data has ended" banner, requests the playback's stop (ReplayStopRequest)
// and gives 0. A seed marker after the first ten entries whose state is not
// the current random state shows the "random seed differs" banner.
uint8_t PlayReplayFrame(ReplayLog& log);

// Appends the pending run, then a start marker (StartReplayLog) or a seed
// marker (AppendSeedEntry) of the state.
void StartReplayLog(ReplayLog& log, uint32_t randomState);
void AppendSeedEntry(ReplayLog& log, uint32_t randomState);
// Appends the pending run, if any, and begins a new one.
void FlushReplayRun(ReplayLog& log);

// The save form: form byte 1, unsigned 32-bit entry count, then per entry
// the code byte and the value (one byte for a run, signed 32 bits for a
// marker), little-endian. Writing first appends a seed marker of the current
// random state to the log itself. Visit walks the save form for the save's
// writer and reader (game/data/files/save_record_io.h).
template <class IO>
void Visit(IO& io, ReplayLog& log);
void WriteReplayLog(ReplayLog& log, DataFileBuffer& save);
// Reads the entries back (another form leaves the log as it is and
// succeeds); the read position, pending run and played frames stay. False,
// with the buffer's overrun flag set and the log unchanged, when the entries
// do not fit in the buffer.
bool ReadReplayLog(ReplayLog& log, DataFileBuffer& save);
