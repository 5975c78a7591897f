/*
 * Turns WAVE bytes and a sound trace into samples and frame stretches, then measures them.
 * Stretches count left-right pairs, so both measures double them to index the samples; the two
 * inputs must come from one run.
 */
#include "tests/game/core/kept_sound.h"

#include <algorithm>
#include <cmath>
#include <numbers>

const SoundTraceFrame* Heard::Frame(int frame) const {
  const auto found = std::find_if(frames.begin(), frames.end(), [&](const auto& f) { return f.frame == frame; });
  return found == frames.end() ? nullptr : &*found;
}

double Heard::Level(int frame, double hz) const {
  const SoundTraceFrame* f = Frame(frame);
  // A single pair would make the window divide by zero.
  if (!f || f->count < 2) return 0;
  const double k = 2 * std::cos(2 * std::numbers::pi * hz / 44100);
  double s1 = 0, s2 = 0;
  for (uint64_t i = 0; i < f->count; ++i) {
    const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / (f->count - 1));
    const double s = samples[2 * (f->first + i)] * window + k * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  // The window halves a tone's sum, hence 4 / count, not 2; rounding can leave the power just
  // below zero.
  return std::sqrt(std::max(s1 * s1 + s2 * s2 - k * s1 * s2, 0.0)) * 4 / static_cast<double>(f->count);
}

double Heard::RmsDb(int first, int last) const {
  double sum = 0;
  uint64_t count = 0;
  for (int frame = first; frame <= last; ++frame) {
    const SoundTraceFrame* f = Frame(frame);
    // Frames without an entry are left out of the mean, not counted as silence.
    if (!f) continue;
    for (uint64_t i = 2 * f->first; i < 2 * (f->first + f->count); ++i) {
      sum += static_cast<double>(samples[i]) * samples[i];
    }
    count += 2 * f->count;
  }
  // A steady 16384 gives 10 * log10(0.25), about -6 dB.
  return count == 0 ? -INFINITY : 10 * std::log10(sum / static_cast<double>(count) / (32768.0 * 32768.0));
}

Heard ReadHeard(const std::string& wave, const std::string& trace) {
  Heard heard;
  // The runner's WAVE file: a 44-byte header, then 16-bit little-endian samples.
  for (size_t at = 44; at + 2 <= wave.size(); at += 2) {
    // Unsigned first, or a low byte from 0x80 up could sign-extend over the high one.
    heard.samples.push_back(
        static_cast<int16_t>(static_cast<uint8_t>(wave[at]) | static_cast<uint8_t>(wave[at + 1]) << 8));
  }
  heard.frames = ParseSoundTrace(trace);
  return heard;
}
