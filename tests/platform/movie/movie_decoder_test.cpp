// What a movie's decoder holds, whatever its file says: frames above the
// largest side are refused; frames decoded ahead stay within their bound
// while the mixer asks for a sound that lies far ahead; silence pads a late
// sound within the window only, and the sound then plays at its time; damaged
// movies play or are refused within the same bounds.
#include "platform/movie/movie_decoder.h"
#include "platform/display/ddraw.h"
#include "platform/sound/sound_output.h"
#include "tests/support/environment/fake_clock.h"
#include "tests/support/media/movie_writer.h"
#include "tests/support/mutation_run.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Every copy of the sound the decoder may hold: the window ahead and the ten
// seconds behind, in 16-bit stereo.
constexpr size_t kMostSoundBytes = size_t{kMovieSoundSecondsAhead + 10} * kMixRate * kMixChannels * 2;

// The mean absolute left sample of kept frames [from, to).
double Loudness(const KeptSound& kept, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += std::abs(kept.samples[2 * i]);
  return sum / static_cast<double>(to - from);
}

class MovieDecoderBounds : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(OpenSoundOutput());
    ASSERT_TRUE(SoundOutputIsHeadless());
  }
  void TearDown() override { CloseSoundOutput(); }

  FakeClock clock_{1'000'000};
  TempFolder folder_;
};

TEST_F(MovieDecoderBounds, FramesAboveTheLargestSideAreRefused) {
  const struct {
    int width, height;
    bool opens;
  } cases[] = {
      {kLargestMovieFrameSide, 8, true},
      {kLargestMovieFrameSide + 1, 8, false},
      {8, kLargestMovieFrameSide + 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const std::string path = folder_.PathOf("sized.avi");
    ASSERT_TRUE(WriteFfv1Movie(path, {.width = c.width, .height = c.height, .frames = 2}));
    const std::unique_ptr<MovieDecoder> decoder = MovieDecoder::Open(path);
    EXPECT_EQ(decoder != nullptr, c.opens);
  }
}

// A movie of 1.2 MB frames whose sound starts ten minutes in: its packets
// lie after every frame, so the mixer's first call for sound makes the
// worker read on through the frames. It holds no more frames than its bound,
// and no ten minutes of silence.
TEST_F(MovieDecoderBounds, ASoundFarAheadHoldsFramesAndSilenceWithinTheirBounds) {
  const std::string path = folder_.PathOf("late.mpg");
  ASSERT_TRUE(WriteMpeg1Movie(
      path, {.width = 640, .height = 480, .frames = 60, .framesPerSecond = 25, .toneHz = 440, .toneStartMs = 600'000}));
  const std::unique_ptr<MovieDecoder> decoder = MovieDecoder::Open(path);
  ASSERT_NE(decoder, nullptr);
  ASSERT_TRUE(decoder->HasAudio());
  ASSERT_TRUE(decoder->Start(MakeDisplayPixelFormat(32)));
  decoder->Run();
  clock_.AdvanceMs(100);
  const KeptSound kept = KeptSoundOutput();  // the mixer asks for the movie's sound
  EXPECT_EQ(Loudness(kept, 0, kept.Frames()), 0);
  const size_t frameBytes = size_t{640} * 4 * 480;
  EXPECT_LE(decoder->HeldBytes(), kMostMovieBytesAhead + frameBytes + kMostSoundBytes);
}

// A sound that starts three seconds into the movie, within the window: the
// silence before it is padded and the sound plays at its time.
TEST_F(MovieDecoderBounds, SilenceWithinTheWindowPlacesALateSoundAtItsTime) {
  const std::string path = folder_.PathOf("three.mpg");
  ASSERT_TRUE(WriteMpeg1Movie(
      path, {.width = 32, .height = 24, .frames = 30, .framesPerSecond = 25, .toneHz = 440, .toneStartMs = 3000}));
  const std::unique_ptr<MovieDecoder> decoder = MovieDecoder::Open(path);
  ASSERT_NE(decoder, nullptr);
  ASSERT_TRUE(decoder->Start(MakeDisplayPixelFormat(32)));
  ResetKeptSoundOutput();
  decoder->Run();
  for (int step = 0; step < 40; ++step) clock_.AdvanceMs(100);
  const KeptSound kept = KeptSoundOutput();
  const size_t ms = kMixRate / 1000;
  ASSERT_GE(kept.Frames(), 4000 * ms);
  EXPECT_EQ(Loudness(kept, 0, 2950 * ms), 0);
  EXPECT_GT(Loudness(kept, 3050 * ms, 3900 * ms), 3000);  // a sine of amplitude 8000 averages about 5100
}

// Damaged movies of both kinds (FFV1 in AVI; MPEG-1 with sound in a
// program stream), played to their end on the clock with the mixer asking
// for their sound: each plays or is refused, and holds no more than its
// bounds at every step.
TEST_F(MovieDecoderBounds, SeededMutantsPlayOrAreRefused) {
  const std::string avi = folder_.PathOf("source.avi");
  const std::string mpg = folder_.PathOf("source.mpg");
  ASSERT_TRUE(WriteFfv1Movie(avi, {.width = 32, .height = 24, .frames = 6, .framesPerSecond = 10}));
  ASSERT_TRUE(WriteMpeg1Movie(mpg, {.width = 32, .height = 24, .frames = 10, .framesPerSecond = 25, .toneHz = 440}));
  const std::string path = folder_.PathOf("mutant.movie");
  uint32_t seed = 3700;
  for (const std::string& source : {folder_.Read("source.avi"), folder_.Read("source.mpg")}) {
    MutationLimits limits;
    limits.mutants = 30;
    // Opening probes the streams and decodes their first frames with the
    // codecs' own tables and buffers, whatever the file's size.
    limits.cappedBytes = size_t{16} << 20;
    const MutantCase played{
        [&](const Mutant& mutant) {
          folder_.Write("mutant.movie", mutant.bytes);
          ResetKeptSoundOutput();
        },
        [&](const Mutant& mutant) {
          const std::unique_ptr<MovieDecoder> decoder = MovieDecoder::Open(path);
          if (decoder == nullptr) return MutantOutcome::kRefused;
          EXPECT_GT(decoder->Width(), 0) << mutant.what;
          EXPECT_LE(decoder->Width(), kLargestMovieFrameSide) << mutant.what;
          EXPECT_LE(decoder->Height(), kLargestMovieFrameSide) << mutant.what;
          if (!decoder->Start(MakeDisplayPixelFormat(16))) return MutantOutcome::kRefused;
          const size_t frameBytes = static_cast<size_t>(decoder->Width()) * 2 * decoder->Height() + 4096;
          decoder->Run();
          MovieFrame frame;
          for (int step = 0; step < 30; ++step) {
            clock_.AdvanceMs(100);
            (void)SoundOutputFramesMixed();  // the mixer asks for the sound up to now
            const MovieDecoder::Next next = decoder->TakeDueFrame(&frame);
            EXPECT_LE(decoder->HeldBytes(), kMostMovieBytesAhead + frameBytes + kMostSoundBytes) << mutant.what;
            if (next == MovieDecoder::Next::End) break;
            if (next == MovieDecoder::Next::Frame) {
              EXPECT_GE(frame.pixels.size(), static_cast<size_t>(frame.pitch) * decoder->Height()) << mutant.what;
              decoder->Recycle(std::move(frame));
            }
          }
          return MutantOutcome::kLoaded;
        }};
    const MutationTally tally = RunMutants(source, seed++, played, limits);
    EXPECT_GT(tally.loaded, 0);
  }
}

}  // namespace
