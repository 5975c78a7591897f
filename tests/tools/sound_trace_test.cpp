// The headless runner's trace of the kept sound, frame by frame.
#include "tools/headless_runner/sound_trace.h"

#include <gtest/gtest.h>

namespace {

// Frames begun before the output opened, or after the kept samples end,
// have no entry; the last frame runs to the end of the kept samples; the
// text form reads back as it was written.
TEST(SoundTrace, EachFrameHoldsTheSamplesFromItsBeginToTheNext) {
  std::vector<int16_t> kept;
  for (int i = 0; i < 2 * 15; ++i) kept.push_back(static_cast<int16_t>(i * 1111 - 16000));
  const std::vector<SoundTraceFrame> frames = TraceSoundFrames({0, 0, 10, 14, 25, 40}, 10, kept);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].frame, 3);
  EXPECT_EQ(frames[0].first, 0u);
  EXPECT_EQ(frames[0].count, 4u);
  EXPECT_EQ(frames[1].frame, 4);
  EXPECT_EQ(frames[1].first, 4u);
  EXPECT_EQ(frames[1].count, 11u);
  EXPECT_NE(frames[0].hash, frames[1].hash);
  EXPECT_EQ(TraceSoundFrames({10, 14}, 10, std::vector<int16_t>(kept.begin(), kept.begin() + 8))[0].hash,
            frames[0].hash);
  const std::vector<SoundTraceFrame> read = ParseSoundTrace(FormatSoundTrace(frames) + "not a line\n");
  ASSERT_EQ(read.size(), frames.size());
  for (size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].frame, frames[i].frame);
    EXPECT_EQ(read[i].first, frames[i].first);
    EXPECT_EQ(read[i].count, frames[i].count);
    EXPECT_EQ(read[i].hash, frames[i].hash);
  }
}

}  // namespace
