// The game frames' share of the kept sound output: where each frame's sound
// begins in the kept output and a hash of its samples, so a run's sound can
// be told frame by frame and compared with another run's.
//
// The text form, a line a frame that has sound:
//   FRAME FIRST COUNT HASH
// FRAME counts from 1 as the runner's frames do; FIRST is the frame's first
// sample frame in the kept output (0 its first), COUNT its sample frames,
// HASH the FNV-1a hash (64 bits, hex) of their bytes (16-bit little-endian,
// left then right).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SoundTraceFrame {
  int frame = 0;
  uint64_t first = 0;
  uint64_t count = 0;
  uint64_t hash = 0;
};

// The frames' entries from the output frames mixed when each frame began
// (begins[i] for frame i + 1) and the kept samples, which begin at output
// frame keptFirst; a frame begun before the kept samples (or after their
// end) has none.
std::vector<SoundTraceFrame> TraceSoundFrames(const std::vector<uint64_t>& begins, uint64_t keptFirst,
                                              const std::vector<int16_t>& kept);
std::string FormatSoundTrace(const std::vector<SoundTraceFrame>& frames);
// The entries of the text form; lines that do not read are passed over.
std::vector<SoundTraceFrame> ParseSoundTrace(const std::string& text);
