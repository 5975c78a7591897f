/*
 * Splits input into fixed-size blocks, has the derived class decode each into a shared scratch
 * buffer, and writes the samples out low byte first.
 */
#include "platform/sound/acm_block_codec.h"

#include <algorithm>

AcmBlockCodec::AcmBlockCodec(size_t blockBytes, size_t framesPerBlock, int channels)
    : blockBytes_(blockBytes),
      framesPerBlock_(framesPerBlock),
      channels_(channels),
      samples_(framesPerBlock * channels) {}

AcmConversion AcmBlockCodec::Convert(const uint8_t* source, size_t sourceBytes, uint8_t* destination,
                                     size_t destinationBytes) {
  const size_t outputPerBlock = samples_.size() * 2;
  // With 2-byte blocks giving 4 bytes each, 5 source and 11 destination bytes allow min(2, 2) = 2
  // blocks.
  const size_t blocks = std::min(sourceBytes / blockBytes_, destinationBytes / outputPerBlock);
  AcmConversion done;
  for (size_t b = 0; b < blocks; ++b) {
    // The counts then cover only the blocks before the failed one.
    if (!DecodeBlock(source + done.sourceUsed, samples_.data())) break;
    for (const int16_t s : samples_) {
      destination[done.produced++] = static_cast<uint8_t>(s);
      destination[done.produced++] = static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8);
    }
    done.sourceUsed += blockBytes_;
  }
  return done;
}

uint64_t AcmBlockCodec::MostOutputFor(uint64_t sourceBytes) const {
  // Rounds up, so a partial block counts as whole.
  const uint64_t blocks = (sourceBytes + blockBytes_ - 1) / blockBytes_;
  return blocks * samples_.size() * 2;
}

bool AcmChannelsAndRateHeld(const WAVEFORMATEX& format) {
  return (format.nChannels == 1 || format.nChannels == 2) && format.nSamplesPerSec > 0 &&
         format.nSamplesPerSec <= 0xFFFFFFFFu / 4;
}
