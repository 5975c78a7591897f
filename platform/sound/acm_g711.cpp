// A-law and mu-law: one byte per sample, one sample frame per block.
#include "platform/sound/acm_block_codec.h"
#include "platform/sound/adpcm_steps.h"

namespace {

// Expands each byte to one 16-bit sample through a function chosen when the codec is made, so no
// state passes between blocks.
class G711Codec final : public AcmBlockCodec {
public:
  // A stereo block is 2 bytes and decodes to 1 frame of 2 samples.
  G711Codec(int channels, int16_t (*expand)(uint8_t)) : AcmBlockCodec(channels, 1, channels), expand_(expand) {}

private:
  bool DecodeBlock(const uint8_t* block, int16_t* samples) override {
    for (int c = 0; c < Channels(); ++c) samples[c] = expand_(block[c]);
    return true;
  }
  int16_t (*expand_)(uint8_t);
};

}  // namespace

std::unique_ptr<AcmCodec> MakeG711Codec(const WAVEFORMATEX& source) {
  if (!AcmChannelsAndRateHeld(source) || source.wBitsPerSample != 8 || source.nBlockAlign != source.nChannels) {
    return nullptr;
  }
  // Any tag other than A-law is taken as mu-law, so the caller must have checked it.
  return std::make_unique<G711Codec>(source.nChannels,
                                     source.wFormatTag == WAVE_FORMAT_ALAW ? ALawToLinear : MuLawToLinear);
}
