// IMA ADPCM. A block starts, per channel, with the first sample (16 bits), the
// step index and a reserved byte; then 4-bit codes, low nibble first: one
// channel's bytes in a row (mono), or groups of four bytes (eight samples)
// per channel, the channels taking turns (stereo).
#include "platform/sound/acm_block_codec.h"
#include "platform/sound/adpcm_steps.h"

namespace {

class ImaAdpcmCodec final : public AcmBlockCodec {
public:
  ImaAdpcmCodec(const WAVEFORMATEX& format, size_t framesPerBlock)
      : AcmBlockCodec(format.nBlockAlign, framesPerBlock, format.nChannels) {}

private:
  bool DecodeBlock(const uint8_t* block, int16_t* samples) override {
    const int channels = Channels();
    const uint8_t* codes = block + 4 * channels;
    for (int c = 0; c < channels; ++c) {
      ImaAdpcmChannel state;
      state.predictor = static_cast<int16_t>(ReadLittle16(block + 4 * c));
      state.stepIndex = block[4 * c + 2];
      if (state.stepIndex > kImaAdpcmLastStepIndex) return false;
      samples[c] = static_cast<int16_t>(state.predictor);
      for (size_t i = 0; i + 1 < FramesPerBlock(); ++i) {
        // The i-th code of channel c: its group of eight, its place in it.
        const size_t byte = channels == 1 ? i / 2 : (i / 8) * 8 + 4 * c + (i % 8) / 2;
        const unsigned code = (i & 1) ? codes[byte] >> 4 : codes[byte] & 15;
        samples[(i + 1) * channels + c] = ImaAdpcmNextSample(state, code);
      }
    }
    return true;
  }
};

}  // namespace

// The extra bytes, when present, hold the samples per block.
std::unique_ptr<AcmCodec> MakeImaAdpcmCodec(const WAVEFORMATEX& source) {
  const int channels = source.nChannels;
  if (!AcmChannelsAndRateHeld(source) || source.wBitsPerSample != 4 || source.nBlockAlign <= 4 * channels) {
    return nullptr;
  }
  const size_t codeBytes = source.nBlockAlign - 4 * channels;
  // Stereo codes come in whole groups of four bytes per channel.
  const size_t framesHeld = 1 + (channels == 1 ? codeBytes * 2 : codeBytes / 8 * 8);
  size_t framesPerBlock = framesHeld;
  if (source.cbSize >= 2) framesPerBlock = ReadLittle16(FormatExtraBytes(source));
  if (framesPerBlock < 1 || framesPerBlock > framesHeld) return nullptr;
  return std::make_unique<ImaAdpcmCodec>(source, framesPerBlock);
}
