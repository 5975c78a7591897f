/*
 * Cuts a run's kept stereo samples into game frames by the mix counts noted as each frame began,
 * hashes each piece, and turns the entries into text and back. Positions count sample frames, two
 * samples each; only the hashing loop goes down to single samples. Formatting and parsing rely on
 * the same field order.
 */
#include "tools/headless_runner/sound_trace.h"

#include <cinttypes>
#include <cstdio>
#include <sstream>

std::vector<SoundTraceFrame> TraceSoundFrames(const std::vector<uint64_t>& begins, uint64_t keptFirst,
                                              const std::vector<int16_t>& kept) {
  const uint64_t keptFrames = kept.size() / 2;
  std::vector<SoundTraceFrame> frames;
  for (size_t i = 0; i < begins.size(); ++i) {
    // Begins 0, 735, 1470 with 2000 frames kept from 0 give counts 735, 735 and 530.
    const uint64_t end = i + 1 < begins.size() ? begins[i + 1] : keptFirst + keptFrames;
    // Skipped frames still use up their number, and the last test keeps kept[s] in bounds.
    if (begins[i] < keptFirst || end <= begins[i] || end > keptFirst + keptFrames) continue;
    SoundTraceFrame entry{.frame = static_cast<int>(i) + 1, .first = begins[i] - keptFirst, .count = end - begins[i]};
    uint64_t hash = 0xCBF29CE484222325ull;
    for (uint64_t s = 2 * entry.first; s < 2 * (entry.first + entry.count); ++s) {
      const auto sample = static_cast<uint16_t>(kept[s]);
      for (int shift : {0, 8}) hash = (hash ^ ((sample >> shift) & 0xFF)) * 0x100000001B3ull;
    }
    entry.hash = hash;
    frames.push_back(entry);
  }
  return frames;
}

std::string FormatSoundTrace(const std::vector<SoundTraceFrame>& frames) {
  std::string text;
  char line[96];
  for (const SoundTraceFrame& f : frames) {
    std::snprintf(line, sizeof line, "%d %" PRIu64 " %" PRIu64 " %016" PRIx64 "\n", f.frame, f.first, f.count, f.hash);
    text += line;
  }
  return text;
}

std::vector<SoundTraceFrame> ParseSoundTrace(const std::string& text) {
  std::vector<SoundTraceFrame> frames;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    SoundTraceFrame f;
    if (std::sscanf(line.c_str(), "%d %" SCNu64 " %" SCNu64 " %" SCNx64, &f.frame, &f.first, &f.count, &f.hash) == 4) {
      frames.push_back(f);
    }
  }
  return frames;
}
