// The decoding behind the movie stand-in (platform/movie/dshow.h): a movie file
// opened with libavformat, its first video stream decoded with libavcodec on
// a worker thread a few frames ahead and converted (libswscale) into the
// sample surface's pixel format, its first audio stream resampled
// (libswresample) to the mixer's 44.1 kHz stereo 16-bit and played by a
// render voice of the mixer.
//
// Time is stream time in 100 ns units. It runs on the replaceable clock
// (platform/kernel/clock.h) while the movie runs and stands still otherwise. Which
// frame is shown is decided by the stream time alone: the latest frame whose
// time has come. Where the worker has not decoded that frame yet, the caller
// waits for it on a condition variable (bounded), never on the clock.
//
// What a movie holds is bounded whatever its file says: frames above
// kLargestMovieFrameSide a side are refused; the frames decoded ahead (and
// the spare buffers) stay within kMostMovieBytesAhead, two frames at least;
// decoded sound is kept at most kMovieSoundSecondsAhead beyond the stream
// time (or the mixer's read position, when that is later) and ten seconds
// behind it, so silence before a late sound is padded within that window.
#pragma once

#include "platform/display/ddraw_types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using MovieTime = int64_t;  // 100 ns units
constexpr MovieTime kMovieTimeUnitsPerSecond = 10'000'000;

// The largest frame side: the largest texture the 3D device takes, so a
// frame in any of its copies (decoded, the sample surface, the graph) stays
// within 16 MiB.
constexpr int kLargestMovieFrameSide = 2048;
constexpr size_t kMostMovieBytesAhead = size_t{32} << 20;
constexpr int kMovieSoundSecondsAhead = 10;

struct MovieFrame {
  MovieTime time = 0;
  int pitch = 0;
  std::vector<uint8_t> pixels;  // rows in the output format
};

class MovieDecoder {
public:
  // The file at a disk path; null when it does not open or has no video
  // stream of a known size up to kLargestMovieFrameSide a side.
  static std::unique_ptr<MovieDecoder> Open(const std::string& diskPath);
  ~MovieDecoder();
  MovieDecoder(const MovieDecoder&) = delete;
  MovieDecoder& operator=(const MovieDecoder&) = delete;

  int Width() const;
  int Height() const;
  MovieTime TimePerFrame() const;
  MovieTime Duration() const;  // 0 when the file does not say
  bool HasAudio() const;       // the file holds a sound stream the decoder plays

  // The frames' pixel format (16-bit 5-6-5 or 32-bit 8-8-8 RGB masks); starts
  // the worker. False for any other format.
  bool Start(const DDPIXELFORMAT& format);

  // The run state and the stream time.
  void Run();
  void Pause();
  bool Running() const;
  MovieTime StreamTime() const;
  // Starts again from the frame shown at time (the worker seeks).
  void Seek(MovieTime time);

  enum class Next { Frame, NotDue, End };
  // The frame due at the current stream time (the latest one whose time has
  // come) into out; NotDue when the next frame's time has not come (early:
  // that next frame is taken instead), End when no frame is left. Waits (up
  // to a few seconds) for the worker.
  Next TakeDueFrame(MovieFrame* out, bool early = false);

  // Hands a taken frame's pixels back for the worker to reuse.
  void Recycle(MovieFrame&& frame);

  // The audio voice's gain in hundredths of a decibel (0 = as decoded).
  void SetVolume(int32_t volume);

  // Test hook: the bytes of decoded frames, spare frame buffers and decoded
  // sound held now.
  size_t HeldBytes() const;

private:
  MovieDecoder();
  struct State;
  std::unique_ptr<State> state_;
};
