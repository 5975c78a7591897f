/*
 * Builds WAVE files in memory from parts that the caller can vary one by one. A format body and
 * sample bytes are made separately, then WaveFile wraps them in chunks without checking that they
 * agree, so a test can pair a damaged format with good data. Tones pass through one of the PCM
 * converters to become those bytes.
 */
#include "tests/support/media/wave_writer.h"

#include "tests/support/game_files/byte_writer.h"

#include <cmath>
#include <numbers>

std::string FormatChunkBody(const WaveFormatFields& fields, bool withExtraSize, const std::string& extra) {
  // Two channels of 16 bits give 4 bytes a frame. A block align given by the caller also feeds the
  // default average below: 22050 x 4 = 88200.
  const uint16_t blockAlign = fields.blockAlign.value_or(fields.channels * fields.bits / 8);
  ByteWriter body;
  body.U16(fields.tag);
  body.U16(fields.channels);
  body.U32(fields.rate);
  body.U32(fields.averageBytes.value_or(fields.rate * blockAlign));
  body.U16(blockAlign);
  body.U16(fields.bits);
  if (withExtraSize) {
    body.U16(static_cast<uint16_t>(extra.size()));
    body.Bytes(extra);
  }
  return body.Take();
}

std::string PcmFormatChunkBody(int channels, uint32_t rate, int bits, bool withExtraSize) {
  return FormatChunkBody(
      {.tag = 1, .channels = static_cast<uint16_t>(channels), .rate = rate, .bits = static_cast<uint16_t>(bits)},
      withExtraSize);
}

std::string WaveFile(const std::string& formatBody, const std::string& data,
                     const std::vector<WaveChunk>& chunksBeforeData) {
  ByteWriter file;
  file.Bytes("RIFF");
  file.U32(0);
  file.Bytes("WAVE");
  auto chunk = [&](const std::string& id, const std::string& body) {
    file.Bytes(id);
    file.U32(static_cast<uint32_t>(body.size()));
    file.Bytes(body);
    // The pad byte keeps the next chunk at an even offset and is not counted in the chunk's own
    // size.
    if (body.size() % 2) file.U8(0);
  };
  chunk("fmt ", formatBody);
  for (const WaveChunk& c : chunksBeforeData) chunk(c.id, c.body);
  chunk("data", data);
  // The size is known only now; it leaves out the 8 bytes of "RIFF" and the size field itself.
  file.Patch32(4, static_cast<uint32_t>(file.Size() - 8));
  return file.Take();
}

std::vector<int16_t> ToneSamples(int frames, int channels, uint32_t rate, double frequency, double amplitude) {
  std::vector<int16_t> samples(static_cast<size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      const double phase = 2 * std::numbers::pi * frequency * (c + 1) * i / rate;
      samples[static_cast<size_t>(i) * channels + c] = static_cast<int16_t>(std::lround(amplitude * std::sin(phase)));
    }
  }
  return samples;
}

std::string Pcm16Bytes(const std::vector<int16_t>& samples) {
  ByteWriter bytes;
  for (const int16_t s : samples) bytes.U16(static_cast<uint16_t>(s));
  return bytes.Take();
}

std::string Pcm8Bytes(const std::vector<int16_t>& samples) {
  ByteWriter bytes;
  // Moves the signed high byte to the unsigned range: -32768 gives 0, 0 gives 128 and 32767 gives
  // 255.
  for (const int16_t s : samples) bytes.U8(static_cast<uint8_t>((s >> 8) + 128));
  return bytes.Take();
}
