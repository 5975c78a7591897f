// The codecs of fixed-size source blocks (G.711 and the two ADPCMs): a block
// decodes to a fixed count of sample frames, or fails as a whole.
#pragma once

#include "platform/sound/acm_codec.h"

#include <vector>

class AcmBlockCodec : public AcmCodec {
public:
  AcmBlockCodec(size_t blockBytes, size_t framesPerBlock, int channels);
  AcmConversion Convert(const uint8_t* source, size_t sourceBytes, uint8_t* destination, size_t destinationBytes) final;
  uint64_t MostOutputFor(uint64_t sourceBytes) const final;

protected:
  // Decodes one block of blockBytes into framesPerBlock x channels samples;
  // false for a block that cannot be decoded.
  virtual bool DecodeBlock(const uint8_t* block, int16_t* samples) = 0;
  int Channels() const { return channels_; }
  size_t FramesPerBlock() const { return framesPerBlock_; }

private:
  size_t blockBytes_;
  size_t framesPerBlock_;
  int channels_;
  std::vector<int16_t> samples_;
};

// Channels 1 or 2, a rate above 0 whose 16-bit output's bytes per second fit
// 32 bits: the limits every codec here shares.
bool AcmChannelsAndRateHeld(const WAVEFORMATEX& format);
