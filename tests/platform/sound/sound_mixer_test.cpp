// The mixer called directly, as the output device calls it.
#include "platform/sound/sound_mixer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Builds a playing voice over its own copy of the words. An 8-bit voice reads the same bytes as
// packed samples, so 300 words in mono give 600 frames, while 300 words of 16-bit stereo would
// give 150.
MixVoice Voice(int channels, int bits, const std::vector<int16_t>& words, uint32_t rate, bool looping) {
  MixVoice voice;
  voice.samples = std::make_shared<SampleStore>(words.size() * 2);
  std::memcpy(voice.samples->Bytes(), words.data(), words.size() * 2);
  voice.channels = channels;
  voice.bits = bits;
  voice.blockAlign = static_cast<uint32_t>(channels * bits / 8);
  voice.frames = static_cast<uint32_t>(voice.samples->size / voice.blockAlign);
  voice.step = StepOfRate(rate);
  voice.playing = true;
  voice.looping = looping;
  return voice;
}

// A long ramp may leave the range of int16_t and wraps in the cast: from 0x7F80 by 3 it passes
// 32767 after 42 steps.
std::vector<int16_t> Ramp(size_t count, int from, int by) {
  std::vector<int16_t> words(count);
  for (size_t i = 0; i < count; ++i) words[i] = static_cast<int16_t>(from + static_cast<int>(i) * by);
  return words;
}

// The voices of every kind at once: formats, rates, looping or not, a
// one-frame loop stepping over itself several times a frame.
std::vector<MixVoice> Voices() {
  // Over the 6000 frames mixed below, the two one-shots run out and the loops go round, so both
  // endings are covered.
  std::vector<MixVoice> voices = {
      Voice(2, 16, Ramp(2000, -9000, 9), 44100, true),
      Voice(1, 16, Ramp(700, 5000, -13), 22050, false),
      Voice(1, 8, Ramp(300, 0x1234, 0x101), 48000, true),
      Voice(2, 8, Ramp(900, 0x7F80, 3), 11025, true),
      Voice(1, 16, {12345}, 200000, true),
      Voice(2, 16, Ramp(4000, 20000, 1), 88200, false),
  };
  voices[0].gain = GainOfVolume(-299);
  voices[2].gain = GainOfVolume(-2406);
  // The frame stands in the high 32 bits and the fraction in the low ones: this voice starts at
  // frame 17.5625.
  voices[3].position = (uint64_t{17} << 32) | 0x9000'0000u;
  return voices;
}

// The mixer is given pointers into `voices`, so the vector must not be resized here, and the
// caller can read the moved cursors afterwards. The lock is held across attaching and mixing.
std::vector<int16_t> MixAll(std::vector<MixVoice>& voices, const std::vector<int>& chunks) {
  SoundMixer mixer;
  std::vector<int16_t> out;
  std::lock_guard lock(mixer.Mutex());
  for (MixVoice& voice : voices) mixer.Attach(&voice);
  for (int frames : chunks) {
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(frames) * kMixChannels);
    mixer.Mix(out.data() + at, frames);
  }
  return out;
}

// Chunk sizes run 1 to 97 and start over. One round makes 4753 frames, the next 49 chunks 1225
// more, and the last is cut from 50 to 22 to end at exactly 6000.
TEST(SoundMixerTest, OutputDoesNotDependOnHowItIsAskedFor) {
  std::vector<MixVoice> whole = Voices();
  const std::vector<int16_t> expected = MixAll(whole, {6000});
  std::vector<int> chunks;
  for (int total = 0, size = 1; total < 6000; size = size % 97 + 1) {
    chunks.push_back(std::min(size, 6000 - total));
    total += chunks.back();
  }
  // A fresh set, as the first mix has moved the cursors of the other.
  std::vector<MixVoice> pieces = Voices();
  EXPECT_EQ(MixAll(pieces, chunks), expected);
  for (size_t i = 0; i < whole.size(); ++i) {
    EXPECT_EQ(pieces[i].position, whole[i].position) << i;
    EXPECT_EQ(pieces[i].playing, whole[i].playing) << i;
  }
  EXPECT_FALSE(whole[1].playing);  // the one-shots ended, their cursors at 0
  EXPECT_EQ(whole[1].position, 0u);
  EXPECT_FALSE(whole[5].playing);
}

TEST(SoundMixerTest, ALoopingVoiceReadsFromItsLastFrameIntoItsFirst) {
  for (const bool looping : {true, false}) {
    std::vector<MixVoice> voices = {Voice(1, 16, {0, 1000, 2000, 3000}, 22050, looping)};
    const std::vector<int16_t> out = MixAll(voices, {10});
    EXPECT_EQ(out[2 * 6], 3000);
    EXPECT_EQ(out[2 * 7], looping ? 1500 : 3000);  // half-way to frame 0, or the last held
    EXPECT_EQ(out[2 * 8], 0);
    EXPECT_EQ(out[2 * 9], looping ? 500 : 0);
  }
}

// A render voice counting the frames it was asked for: left = the count so
// far, right = its negative.
struct CountingRender {
  // Runs on from call to call, so a frame skipped or asked for twice shows in the samples.
  int made = 0;
  std::vector<int> calls;
  static void Render(void* context, int16_t* out, int frames) {
    auto& self = *static_cast<CountingRender*>(context);
    self.calls.push_back(frames);
    for (int i = 0; i < frames; ++i, ++self.made) {
      out[2 * i] = static_cast<int16_t>(self.made * 100);
      out[2 * i + 1] = static_cast<int16_t>(-self.made * 100);
    }
  }
};

TEST(SoundMixerTest, ARenderVoiceIsAskedForTheMixedFramesAndAddedAtItsGainWhilePlaying) {
  SoundMixer mixer;
  std::lock_guard lock(mixer.Mutex());
  MixVoice pcm = Voice(1, 16, std::vector<int16_t>(64, 1000), 44100, true);
  CountingRender counter;
  RenderVoice render{.render = CountingRender::Render, .context = &counter, .gain = GainOfVolume(-602)};
  mixer.Attach(&pcm);
  mixer.Attach(&render);
  std::vector<int16_t> out(2 * 8);
  mixer.Mix(out.data(), 8);  // not playing: not asked, adds nothing
  EXPECT_TRUE(counter.calls.empty());
  EXPECT_EQ(out[0], 1000);
  render.playing = true;
  mixer.Mix(out.data(), 5);
  // Ten samples are five stereo frames: the second piece follows the first, and frame i of `out`
  // holds the render's frame i.
  mixer.Mix(out.data() + 10, 3);
  EXPECT_EQ(counter.calls, (std::vector<int>{5, 3}));
  // The gain is a 16.16 fraction, rounded by adding 0x8000 before the shift. With a gain of
  // exactly 0x8000, frame 7 would give 1000 + 350 on the left and 1000 - 350 on the right.
  const int32_t gain = render.gain;  // about a half
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(out[2 * i], 1000 + ((i * 100 * gain + 0x8000) >> 16)) << i;
    EXPECT_EQ(out[2 * i + 1], 1000 + ((-i * 100 * gain + 0x8000) >> 16)) << i;
  }
  mixer.Detach(&render);
  mixer.Mix(out.data(), 8);
  EXPECT_EQ(counter.calls.size(), 2u);
}

}  // namespace
