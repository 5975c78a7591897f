// Our own encoders of the compressed wave formats, for fixtures: each gives
// the "fmt " body, the "data" bytes (whole blocks; the last one padded with
// silence) and the samples a decoder must give back, which the encoder
// follows as it chooses each code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct EncodedSound {
  std::string format;
  std::string data;
  std::vector<int16_t> decoded;  // interleaved
};

// tag: 6 (A-law) or 7 (mu-law).
EncodedSound EncodeG711(const std::vector<int16_t>& samples, int channels, uint32_t rate, uint16_t tag);
EncodedSound EncodeImaAdpcm(const std::vector<int16_t>& samples, int channels, uint32_t rate, uint16_t blockAlign);
// With the seven standard coefficient pairs.
EncodedSound EncodeMsAdpcm(const std::vector<int16_t>& samples, int channels, uint32_t rate, uint16_t blockAlign);

// G.711 codes of a sample.
uint8_t LinearToALaw(int16_t sample);
uint8_t LinearToMuLaw(int16_t sample);
