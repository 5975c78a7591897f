// RIFF/WAVE fixtures: "fmt " bodies of 16 or 18 bytes (or any bytes, to
// damage them), other chunks before "data" (odd ones padded), and tones to
// fill them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct WaveFormatFields {
  uint16_t tag = 1;
  uint16_t channels = 1;
  uint32_t rate = 22050;
  std::optional<uint32_t> averageBytes{};  // rate x block align when not given
  std::optional<uint16_t> blockAlign{};    // channels x bits / 8 when not given
  uint16_t bits = 16;
};

// A 16-byte body (no extra size field) or an 18-byte one and more: the extra
// size field then counts the extra bytes.
std::string FormatChunkBody(const WaveFormatFields& fields, bool withExtraSize, const std::string& extra = "");
std::string PcmFormatChunkBody(int channels, uint32_t rate, int bits, bool withExtraSize);

struct WaveChunk {
  std::string id;  // four characters
  std::string body;
};

// "RIFF" size "WAVE", the "fmt " chunk, the chunks given, "data" last.
std::string WaveFile(const std::string& formatBody, const std::string& data,
                     const std::vector<WaveChunk>& chunksBeforeData = {});

// A tone per channel (channel c at frequency x (c + 1)), interleaved.
std::vector<int16_t> ToneSamples(int frames, int channels, uint32_t rate, double frequency = 440.0,
                                 double amplitude = 12000.0);
// Samples as the bytes of 16-bit PCM, and 8-bit PCM (unsigned) of their high bytes.
std::string Pcm16Bytes(const std::vector<int16_t>& samples);
std::string Pcm8Bytes(const std::vector<int16_t>& samples);
