// Movie fixtures encoded with libavcodec when a test runs: numbered
// solid-colour frames, losslessly in FFV1 (an AVI file), or in MPEG-1 with
// MPEG audio layer II sound (an MPEG program stream).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MovieFixture {
  int width = 64;
  int height = 48;
  int frames = 8;
  int framesPerSecond = 10;
  // MPEG-1 only: a sine tone of this frequency (0: no sound stream) at this
  // amplitude, in 44.1 kHz stereo.
  int toneHz = 0;
  int toneAmplitude = 8000;
  // The sound's first sample lies this late in the movie (its time stamps
  // start there; the muxer places its packets by them).
  int toneStartMs = 0;
  // Frames of a moving pattern rather than solid colours (benchmarks).
  bool pattern = false;
};

// Frame k's colour, 0x00RRGGBB: every channel a multiple of 8, so 16-bit
// 5-6-5 pixels hold it exactly; no two of the first 256 frames alike.
uint32_t NumberedFrameRgb(int k);

// Writes the movie at a disk path (UTF-8); false when it cannot be written.
bool WriteFfv1Movie(const std::string& path, const MovieFixture& movie);
bool WriteMpeg1Movie(const std::string& path, const MovieFixture& movie);

// Every frame of the movie's video stream as libavcodec decodes it, in
// 32-bit 0x00RRGGBB pixels, rows top-down without padding.
std::vector<std::vector<uint32_t>> ReferenceMovieFrames(const std::string& path);
