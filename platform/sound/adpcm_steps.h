// The sample-by-sample arithmetic of the compressed formats the audio
// compression manager stand-in decodes: one 4-bit code (or one 8-bit G.711
// code) to one 16-bit sample. The block decoders use it, and encoders use it
// to follow the decoder's state.
#pragma once

#include <cstdint>

// Block ADPCM with predictor coefficient pairs.
struct MsAdpcmChannel {
  int coef1 = 256, coef2 = 0;    // the block's predictor pair, in 1/256
  int delta = 16;                // quantiser step
  int sample1 = 0, sample2 = 0;  // the last and the one before it
};
// The pairs every file of the format carries first.
extern const int16_t kMsAdpcmStandardCoefficients[7][2];
int16_t MsAdpcmNextSample(MsAdpcmChannel& channel, unsigned code);

// IMA ADPCM.
struct ImaAdpcmChannel {
  int predictor = 0;
  int stepIndex = 0;  // 0..88
};
constexpr int kImaAdpcmLastStepIndex = 88;
int16_t ImaAdpcmNextSample(ImaAdpcmChannel& channel, unsigned code);

// G.711.
int16_t ALawToLinear(uint8_t code);
int16_t MuLawToLinear(uint8_t code);
