/*
 * Packs equal input frames into run entries while recording and hands them out again one frame at
 * a time in playback. The vectors codes and values run in parallel, entry i being one element of
 * each, and Append grows both together. The run being recorded stays outside them until different
 * flags, the longest run or a flush appends it, so markers and saving flush first.
 */
#include "game/core/replay_log.h"

#include "game/data/files/save_record_io.h"
#include "game/data/screen/error_banner.h"
#include "game/data/state/game_values.h"
#include "game/data/utilities/game_utilities.h"

#include <cstdio>

namespace {

constexpr uint8_t kReplayForm = 1;
// A run's entry takes two bytes in the save form, a marker's five.
constexpr size_t kSmallestEntryBytes = 2;

// "リプレイデータが終了しました"
constexpr const char kReplayEndedText[] =
    "\x83\x8A\x83v\x83\x8C\x83"
    "C\x83"
    "f\x81[\x83^\x82\xAA\x8FI\x97\xB9\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
// "乱数シードが違います 保存=%d 現在=%d"
constexpr const char kSeedDiffersFormat[] =
    "\x97\x90\x90\x94\x83V\x81[\x83h\x82\xAA\x88\xE1\x82\xA2\x82\xDC\x82\xB7 \x95\xDB\x91\xB6=%d "
    "\x8C\xBB\x8D\xDD=%d";

// Markers are compared with the random state only from this entry on.
constexpr int32_t kFirstComparedMarker = 10;

void Append(ReplayLog& log, uint8_t code, int32_t value) {
  log.codes.push_back(code);
  log.values.push_back(value);
}

bool IsMarker(uint8_t code) { return code >= kReplayStartMarker; }

void ShowSeedDiffers(int32_t stored, uint32_t current) {
  char line[128];
  std::snprintf(line, sizeof line, kSeedDiffersFormat, stored, static_cast<int32_t>(current));
  ShowErrorBanner(line, "", "");
}

}  // namespace

// A new log has runLength 0, so the flush inside StartReplayLog adds nothing and the start marker
// becomes entry 0.
ReplayLog::ReplayLog() { StartReplayLog(*this, GameRandom(1)); }

// After 300 equal frames in a new run, one entry of 240 is appended and 60 frames are still
// pending.
void RecordReplayFrame(ReplayLog& log, uint8_t flags) {
  if (flags == log.pendingFlags) {
    // A full run is appended at once, which keeps its code below the marker codes. pendingFlags
    // stays, so the next equal frame counts as 1.
    if (++log.runLength == kReplayLongestRun) {
      Append(log, kReplayLongestRun, log.pendingFlags);
      log.runLength = 0;
    }
    return;
  }
  if (log.runLength != 0) Append(log, static_cast<uint8_t>(log.runLength), log.pendingFlags);
  log.pendingFlags = flags;
  log.runLength = 1;
}

// Steps over markers and spent runs until an entry yields a frame. A run with code 3 serves three
// calls and is left at 0; the fourth call moves past it. The countdown changes the log itself, so
// playing it again needs an unplayed copy.
uint8_t PlayReplayFrame(ReplayLog& log) {
  uint8_t flags = 0;
  for (;;) {
    const auto at = static_cast<size_t>(log.readPosition);
    // readPosition is not moved here, so a further call ends here again.
    if (log.readPosition < 0 || at >= log.codes.size()) {
      ShowErrorBanner(kReplayEndedText, "", "");
      ReplayStopRequest = true;
      break;
    }
    uint8_t& code = log.codes[at];
    if (IsMarker(code)) {
      const uint32_t current = GameRandom(1);
      // A differing state only shows the banner; playback goes on with the next entry.
      if (code == kReplaySeedMarker && log.readPosition >= kFirstComparedMarker &&
          static_cast<uint32_t>(log.values[at]) != current) {
        ShowSeedDiffers(log.values[at], current);
      }
      ++log.readPosition;
      continue;
    }
    if (code == 0) {
      ++log.readPosition;
      continue;
    }
    flags = static_cast<uint8_t>(log.values[at]);
    --code;  // the entry counts down while it plays
    break;
  }
  ++log.playedFrames;
  return flags;
}

void FlushReplayRun(ReplayLog& log) {
  if (log.runLength != 0) Append(log, static_cast<uint8_t>(log.runLength), log.pendingFlags);
  log.pendingFlags = 0;
  log.runLength = 0;
}

void StartReplayLog(ReplayLog& log, uint32_t randomState) {
  // Flushing first keeps the frames recorded before this state ahead of its marker.
  FlushReplayRun(log);
  Append(log, kReplayStartMarker, static_cast<int32_t>(randomState));
}

void AppendSeedEntry(ReplayLog& log, uint32_t randomState) {
  FlushReplayRun(log);
  Append(log, kReplaySeedMarker, static_cast<int32_t>(randomState));
}

template <class IO>
void Visit(IO& io, ReplayLog& log) {
  uint8_t form = kReplayForm;
  io.Value(form);
  if (!io.Ok() || form != kReplayForm) return;  // another form: nothing more is read
  uint32_t count = static_cast<uint32_t>(log.codes.size());
  if (!io.Count(count, kSmallestEntryBytes)) return;
  io.Resize(log.codes, count);
  io.Resize(log.values, count);
  for (uint32_t i = 0; i < count && io.Ok(); ++i) {
    // The code goes first because it decides the width of the value that follows.
    io.Value(log.codes[i]);
    if (IsMarker(log.codes[i])) {
      io.Value(log.values[i]);
    } else {
      ValueAs<uint8_t>(io, log.values[i]);
    }
  }
}

template void Visit(SaveRecordWriter&, ReplayLog&);
template void Visit(SaveRecordReader&, ReplayLog&);

void WriteReplayLog(ReplayLog& log, DataFileBuffer& save) {
  // Visit does not save runLength, so the pending frames reach the file only through this entry's
  // flush.
  AppendSeedEntry(log, GameRandom(1));
  WriteSaveRecord(log, save);
}

bool ReadReplayLog(ReplayLog& log, DataFileBuffer& save) {
  // Into a copy, so that the log changes only when the entries were read whole.
  ReplayLog read = log;
  if (!ReadSaveRecord(read, save)) return false;
  log.codes = std::move(read.codes);
  log.values = std::move(read.values);
  return true;
}
