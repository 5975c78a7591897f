// Block ADPCM with predictor coefficient pairs. A block starts, per channel,
// with the index of its predictor pair, then per channel the step, the last
// sample and the one before it (16 bits each); the two header samples come
// out first (the older one first), then one 4-bit code per sample, high
// nibble first, the channels taking turns.
#include "platform/sound/acm_block_codec.h"
#include "platform/sound/adpcm_steps.h"

#include <vector>

namespace {

constexpr int kMostCoefficientPairs = 256;

class MsAdpcmCodec final : public AcmBlockCodec {
public:
  MsAdpcmCodec(const WAVEFORMATEX& format, size_t framesPerBlock, std::vector<int16_t> coefficients)
      : AcmBlockCodec(format.nBlockAlign, framesPerBlock, format.nChannels), coefficients_(std::move(coefficients)) {}

private:
  bool DecodeBlock(const uint8_t* block, int16_t* samples) override {
    const int channels = Channels();
    MsAdpcmChannel state[2];
    for (int c = 0; c < channels; ++c) {
      const size_t pair = block[c];
      if (pair * 2 >= coefficients_.size()) return false;
      state[c].coef1 = coefficients_[pair * 2];
      state[c].coef2 = coefficients_[pair * 2 + 1];
      state[c].delta = static_cast<int16_t>(ReadLittle16(block + channels + 2 * c));
      state[c].sample1 = static_cast<int16_t>(ReadLittle16(block + 3 * channels + 2 * c));
      state[c].sample2 = static_cast<int16_t>(ReadLittle16(block + 5 * channels + 2 * c));
      samples[c] = static_cast<int16_t>(state[c].sample2);
      samples[channels + c] = static_cast<int16_t>(state[c].sample1);
    }
    const uint8_t* codes = block + 7 * channels;
    const size_t count = (FramesPerBlock() - 2) * channels;
    for (size_t i = 0; i < count; ++i) {
      const unsigned code = (i & 1) ? codes[i / 2] & 15 : codes[i / 2] >> 4;
      samples[2 * channels + i] = MsAdpcmNextSample(state[i % channels], code);
    }
    return true;
  }

  std::vector<int16_t> coefficients_;  // pairs
};

}  // namespace

// The extra bytes: samples per block, the count of pairs, the pairs.
std::unique_ptr<AcmCodec> MakeMsAdpcmCodec(const WAVEFORMATEX& source) {
  const int channels = source.nChannels;
  if (!AcmChannelsAndRateHeld(source) || source.wBitsPerSample != 4 || source.nBlockAlign < 7 * channels ||
      source.cbSize < 4) {
    return nullptr;
  }
  const uint8_t* extra = FormatExtraBytes(source);
  const size_t framesPerBlock = ReadLittle16(extra);
  const size_t pairs = ReadLittle16(extra + 2);
  const size_t framesHeld = 2 + (source.nBlockAlign - 7 * channels) * 2 / channels;
  if (framesPerBlock < 2 || framesPerBlock > framesHeld || pairs < 1 || pairs > kMostCoefficientPairs ||
      source.cbSize < 4 + 4 * pairs) {
    return nullptr;
  }
  std::vector<int16_t> coefficients(pairs * 2);
  for (size_t i = 0; i < coefficients.size(); ++i) {
    coefficients[i] = static_cast<int16_t>(ReadLittle16(extra + 4 + 2 * i));
  }
  return std::make_unique<MsAdpcmCodec>(source, framesPerBlock, std::move(coefficients));
}
