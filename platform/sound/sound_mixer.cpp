/*
 * Mixes the attached voices into one block of stereo output. Mix clears a 32-bit sum, lets
 * MixVoiceInto add the sample voices, adds the render voices after them and clips the total last.
 * MixVoiceInto picks a frame reader for the sample format; MixRuns then cuts the block into runs
 * that stop at the voice's end and hands them to CopyRun or StepRun. The position lives in the
 * voice, so a block goes on where the previous one stopped.
 */
#include "platform/sound/sound_mixer.h"

#include <algorithm>
#include <cmath>

namespace {

// Frame readers, one per sample format: the left and right sample of frame
// i in the 16-bit range (8-bit samples are unsigned, centred on 128).
struct Stereo16 {
  const int16_t* s;
  void Read(uint32_t i, int32_t& left, int32_t& right) const {
    left = s[2 * i];
    right = s[2 * i + 1];
  }
};
struct Mono16 {
  const int16_t* s;
  void Read(uint32_t i, int32_t& left, int32_t& right) const { left = right = s[i]; }
};
struct Stereo8 {
  const uint8_t* s;
  void Read(uint32_t i, int32_t& left, int32_t& right) const {
    left = (s[2 * i] - 128) * 256;
    right = (s[2 * i + 1] - 128) * 256;
  }
};
struct Mono8 {
  const uint8_t* s;
  void Read(uint32_t i, int32_t& left, int32_t& right) const { left = right = (s[i] - 128) * 256; }
};

// A sample at a Q16 gain of at most 65536, rounded: the product fits 32 bits.
inline int32_t Scaled(int32_t sample, int32_t gain) { return (sample * gain + 0x8000) >> 16; }

// n frames from frame first, one frame a step.
template <class Reader>
void CopyRun(const Reader& reader, uint32_t first, int32_t gain, int32_t* sum, int n) {
  for (int k = 0; k < n; ++k) {
    int32_t left, right;
    reader.Read(first + k, left, right);
    sum[2 * k] += Scaled(left, gain);
    sum[2 * k + 1] += Scaled(right, gain);
  }
}

// n frames from position, step apart, each read between the frame at or
// before it and the next by 15 bits of the fraction. After the last frame
// comes afterLast (the first of a looping voice, else the last again).
template <class Reader>
void StepRun(const Reader& reader, uint64_t position, uint64_t step, uint32_t frames, uint32_t afterLast, int32_t gain,
             int32_t* sum, int n) {
  for (int k = 0; k < n; ++k, position += step) {
    const uint32_t i = static_cast<uint32_t>(position >> 32);
    // At position 1.5 the fraction is 16384, so frames of 100 and 200 mix to 100 + (100 * 16384 >>
    // 15) = 150.
    const int32_t fraction = static_cast<int32_t>((position >> 17) & 0x7FFF);
    const uint32_t next = i + 1 < frames ? i + 1 : afterLast;
    int32_t left0, right0, left1, right1;
    reader.Read(i, left0, right0);
    reader.Read(next, left1, right1);
    // |difference| < 2^16 and fraction < 2^15: the product fits 32 bits.
    const int32_t left = left0 + (((left1 - left0) * fraction) >> 15);
    const int32_t right = right0 + (((right1 - right0) * fraction) >> 15);
    sum[2 * k] += Scaled(left, gain);
    sum[2 * k + 1] += Scaled(right, gain);
  }
}

template <class Reader>
void MixRuns(MixVoice& voice, const Reader& reader, int32_t* sum, int frames) {
  const uint64_t end = uint64_t{voice.frames} << 32;
  const uint32_t afterLast = voice.looping ? 0 : voice.frames - 1;
  int done = 0;
  while (done < frames && voice.playing) {
    if (voice.position < end) {
      // Steps until the position reaches the end, rounded up so that a last partial step still
      // reads a frame: 3 frames at step 2 from 0 give 2 reads, of frames 0 and 2.
      const uint64_t toEnd = (end - voice.position + voice.step - 1) / voice.step;
      const int run = static_cast<int>(std::min<uint64_t>(toEnd, static_cast<uint64_t>(frames - done)));
      int32_t* at = sum + 2 * done;
      // Step 1 alone is not enough: a voice left between two frames by an earlier rate still has
      // to interpolate.
      if (voice.step == uint64_t{1} << 32 && (voice.position & 0xFFFFFFFFu) == 0) {
        CopyRun(reader, static_cast<uint32_t>(voice.position >> 32), voice.gain, at, run);
      } else {
        StepRun(reader, voice.position, voice.step, voice.frames, afterLast, voice.gain, at, run);
      }
      voice.position += static_cast<uint64_t>(run) * voice.step;
      done += run;
    }
    // Also reached without a run when the position was already at or past the end; a looping voice
    // then fills the block on the next round.
    if (voice.position >= end) {
      if (voice.looping) {
        // The overshoot is kept, so the loop stays in time: 3 frames at step 2 end at 4 and go on
        // from 1.
        voice.position %= end;
      } else {
        voice.playing = false;
        voice.position = 0;
      }
    }
  }
}

}  // namespace

// Clamping keeps the gain within the 65536 that Scaled can take. A volume of -600 gives 32846,
// about half; -10000 gives 1, at which Scaled rounds any 16-bit sample to 0.
int32_t GainOfVolume(LONG volume) {
  const double centibels = std::clamp<LONG>(volume, -10000, 0);
  return static_cast<int32_t>(std::lround(kUnityGain * std::pow(10.0, centibels / 2000.0)));
}

uint64_t StepOfRate(uint32_t rate) { return (uint64_t{rate} << 32) / kMixRate; }

void MixVoiceInto(MixVoice& voice, int32_t* sum, int frames) {
  // MixRuns relies on a frame count above 0: it takes frames - 1 and a remainder by the length.
  if (!voice.playing || voice.frames == 0 || !voice.samples) return;
  const SampleStore& store = *voice.samples;
  if (voice.bits == 16) {
    if (voice.channels == 2) {
      MixRuns(voice, Stereo16{store.Words()}, sum, frames);
    } else {
      MixRuns(voice, Mono16{store.Words()}, sum, frames);
    }
  } else if (voice.channels == 2) {
    MixRuns(voice, Stereo8{store.Bytes()}, sum, frames);
  } else {
    MixRuns(voice, Mono8{store.Bytes()}, sum, frames);
  }
}

// Clipping waits for the full sum: 30000 + 10000 - 15000 comes out as 25000, while clipping after
// the second voice would give 17767.
void SaturateMix(const int32_t* sum, int16_t* out, int samples) {
  for (int i = 0; i < samples; ++i) out[i] = static_cast<int16_t>(std::clamp<int32_t>(sum[i], -32768, 32767));
}

void SoundMixer::Attach(MixVoice* voice) { voices_.push_back(voice); }

void SoundMixer::Detach(MixVoice* voice) { std::erase(voices_, voice); }

void SoundMixer::Attach(RenderVoice* voice) { renderVoices_.push_back(voice); }

void SoundMixer::Detach(RenderVoice* voice) { std::erase(renderVoices_, voice); }

void SoundMixer::Mix(int16_t* out, int frames) {
  const size_t samples = static_cast<size_t>(frames) * kMixChannels;
  sum_.assign(samples, 0);
  for (MixVoice* voice : voices_) MixVoiceInto(*voice, sum_.data(), frames);
  for (RenderVoice* voice : renderVoices_) {
    if (!voice->playing || !voice->render) continue;
    // Cleared for each voice, so frames that render leaves unwritten are silence and not the
    // previous voice's sound.
    rendered_.assign(samples, 0);
    voice->render(voice->context, rendered_.data(), frames);
    for (size_t i = 0; i < samples; ++i) sum_[i] += Scaled(rendered_[i], voice->gain);
  }
  SaturateMix(sum_.data(), out, frames * kMixChannels);
}
