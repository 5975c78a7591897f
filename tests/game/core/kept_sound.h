// The runner's kept sound read back: the output's samples from its WAVE
// file and each game frame's stretch of them from its sound trace, with a
// tone's level in a frame and the loudness of a run of frames.
#pragma once

#include "tools/headless_runner/sound_trace.h"

#include <cstdint>
#include <string>
#include <vector>

struct Heard {
  std::vector<int16_t> samples;  // left, right, left, ...
  std::vector<SoundTraceFrame> frames;

  // The frame's entry; null for a frame without sound.
  const SoundTraceFrame* Frame(int frame) const;
  // A tone's amplitude in the frame's left channel (Goertzel's filter over
  // a Hann window); 0 for a frame without sound.
  double Level(int frame, double hz) const;
  // The RMS of both channels over the frames from first to last, in dB
  // under full scale.
  double RmsDb(int first, int last) const;
};

// The kept sound from the bytes of the runner's WAVE file and sound trace.
Heard ReadHeard(const std::string& wave, const std::string& trace);
