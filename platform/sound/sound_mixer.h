// The sound mixer: voices of PCM (any rate, 8 or 16 bits, mono or stereo)
// summed into 44.1 kHz stereo 16-bit output. Portable code: the output
// device is only a caller of Mix (platform/sound/sound_output.h), and tests and
// benchmarks call it directly.
//
// Each voice has a gain (Q16, 65536 = the sample as it is) and a step (its
// playback rate / 44100 in 32.32 fixed point). A voice at step 1 copies its
// frames; any other step reads between two frames by linear interpolation.
// Contributions are rounded, summed in 32 bits and saturated to 16 bits.
// Mono voices play the same sample on both sides. A render voice (the MIDI
// synthesiser) makes its frames as they are mixed.
#pragma once

#include "platform/win_types.h"
#include "platform/zeroed_bytes.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

constexpr int kMixRate = 44100;
constexpr int kMixChannels = 2;
constexpr int32_t kUnityGain = 65536;

// Samples one or more voices play (a buffer and its duplicates). Read as
// 16-bit words so that 16-bit samples are read as what they are; 8-bit
// samples are its bytes.
struct SampleStore {
  // Silence: each byte `silence` (0x80 for 8-bit samples), or zeros, whose
  // pages are touched only as the samples are written; a buffer is written
  // whole as it is filled or streamed through.
  explicit SampleStore(size_t bytes, uint8_t silence = 0) : words(SilentWords(bytes, silence)), size(bytes) {}
  // The words of a store of `bytes` bytes of silence; throws std::bad_alloc.
  static ZeroedArray<int16_t> SilentWords(size_t bytes, uint8_t silence) {
    ZeroedArray<int16_t> words((bytes + 1) / 2, PageUse::Dense);
    if (silence != 0) std::fill_n(words.bytes(), bytes, silence);
    return words;
  }
  uint8_t* Bytes() { return words.bytes(); }
  const uint8_t* Bytes() const { return words.bytes(); }
  const int16_t* Words() const { return words.data(); }
  ZeroedArray<int16_t> words;  // an odd count of bytes ends in a padding byte
  size_t size;                 // bytes
  // Kept by the sound buffers' locks, with the mixer locked
  // (platform/sound/dsound_buffer.cpp): every byte is still the silence it
  // was made with; a lock in progress writes straight into words; the block
  // such a lock writes into once a voice had to read the store meanwhile.
  bool silent = true;
  bool lent = false;
  ZeroedArray<int16_t> lentBlock;
};

struct MixVoice {
  std::shared_ptr<SampleStore> samples;
  uint32_t frames = 0;  // whole frames in the store
  int channels = 2;
  int bits = 16;
  uint32_t blockAlign = 4;
  uint64_t step = uint64_t{1} << 32;
  uint64_t position = 0;  // frames, 32.32
  int32_t gain = kUnityGain;
  bool playing = false;
  bool looping = false;

  // The frame the output takes next, in bytes.
  uint32_t CursorBytes() const { return static_cast<uint32_t>(position >> 32) * blockAlign; }
  void SetCursorBytes(uint32_t bytes) { position = uint64_t{bytes / blockAlign} << 32; }
};

// A voice whose frames are made when they are mixed: Mix calls render for
// the frames it mixes (stereo 16-bit, interleaved), with the mixer's lock
// held and only while playing is set, and adds them at gain. render must not
// lock the mixer nor call anything that does; it may be called for any
// number of frames at a time.
struct RenderVoice {
  void (*render)(void* context, int16_t* out, int frames) = nullptr;
  void* context = nullptr;
  int32_t gain = kUnityGain;
  bool playing = false;
};

// Q16 gain of a volume in hundredths of a decibel: 10^(V/2000), rounded.
int32_t GainOfVolume(LONG volume);
// 32.32 step of a playback rate in Hz.
uint64_t StepOfRate(uint32_t rate);

// Adds what the voice plays in the next frames output frames to sum
// (stereo, interleaved), advancing it: at its end a looping voice goes on
// from its start, any other stops with its cursor at 0.
void MixVoiceInto(MixVoice& voice, int32_t* sum, int frames);
// sum clipped to 16 bits.
void SaturateMix(const int32_t* sum, int16_t* out, int samples);

// The voices that play and the one short lock over them. The lock is the
// mixer's own: whoever changes a voice (the sound buffers) or mixes (the
// output) holds it, and nothing else is taken under it.
class SoundMixer {
public:
  std::mutex& Mutex() { return mutex_; }
  // With the lock held.
  void Attach(MixVoice* voice);
  void Detach(MixVoice* voice);
  void Attach(RenderVoice* voice);
  void Detach(RenderVoice* voice);
  // Mixes frames stereo frames into out; with the lock held.
  void Mix(int16_t* out, int frames);

private:
  std::mutex mutex_;
  std::vector<MixVoice*> voices_;
  std::vector<RenderVoice*> renderVoices_;
  std::vector<int32_t> sum_;
  std::vector<int16_t> rendered_;
};
