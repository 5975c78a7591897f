// Fuzzes the movie decoder as the movie stand-in drives it: the input is a
// movie file, opened, started in 16-bit frames (32-bit for an input of odd
// size) and played on a fake clock, a tenth of a second a step, with the
// headless mixer asking for its sound, until its end or five seconds. At
// every step what the decoder holds (frames decoded ahead, spare buffers,
// sound) stays within its bounds, and every frame taken is whole.
#include "platform/display/ddraw.h"
#include "platform/movie/movie_decoder.h"
#include "platform/sound/sound_output.h"
#include "tests/support/environment/fake_clock.h"
#include "tools/fuzz/fuzz_support.h"

#include <memory>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path =
      FuzzFolder().Write("input.movie", std::string_view(reinterpret_cast<const char*>(data), size));
  FakeClock clock(1'000'000);
  if (!OpenSoundOutput()) return 0;
  // The frames ahead and their spare buffers, one frame in hand, and the
  // sound from ten seconds behind the stream time to the window ahead.
  const auto bound = [](const MovieDecoder& decoder, int bytes) {
    return kMostMovieBytesAhead + (static_cast<size_t>(decoder.Width()) * bytes + 3) * decoder.Height() +
           size_t{kMovieSoundSecondsAhead + 10} * kMixRate * kMixChannels * 2;
  };
  WithinCost(
      size,
      [&] {
        const std::unique_ptr<MovieDecoder> decoder = MovieDecoder::Open(path);
        const int bytes = size % 2 ? 4 : 2;
        if (!decoder || !decoder->Start(MakeDisplayPixelFormat(bytes * 8))) return;
        decoder->Run();
        MovieFrame frame;
        for (int step = 0; step < 50; ++step) {
          clock.AdvanceMs(100);
          (void)SoundOutputFramesMixed();
          const MovieDecoder::Next next = decoder->TakeDueFrame(&frame);
          if (decoder->HeldBytes() > bound(*decoder, bytes)) __builtin_trap();
          if (next == MovieDecoder::Next::End) break;
          if (next != MovieDecoder::Next::Frame) continue;
          if (frame.pixels.size() < static_cast<size_t>(frame.pitch) * decoder->Height()) __builtin_trap();
          decoder->Recycle(std::move(frame));
        }
      },
      1024, size_t{64} << 20);
  ResetKeptSoundOutput();
  CloseSoundOutput();
  return 0;
}
