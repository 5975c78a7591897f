/*
 * Encodes 16-bit samples as G.711, IMA ADPCM or Microsoft ADPCM, and returns the format body, the
 * coded data and the samples a decoder should give back. The expected samples come from the
 * decoding steps themselves, so they include the coding loss. The ADPCM encoders pad the input to
 * whole blocks, then search for each 4-bit code by running the decoder's step on every candidate.
 * Encoder and decoder state therefore move together through a block.
 */
#include "tests/support/media/sound_encoders.h"

#include "platform/sound/adpcm_steps.h"
#include "tests/support/game_files/byte_writer.h"
#include "tests/support/media/wave_writer.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// The code whose decoded sample comes nearest the target, and the state after it.
template <typename State, typename Step>
unsigned NearestCode(State& state, int target, Step step) {
  // Each code is tried on a copy of the state, and on a tie the lowest code wins. Only the final
  // step call changes the caller's state.
  unsigned best = 0;
  long bestError = std::numeric_limits<long>::max();
  for (unsigned code = 0; code < 16; ++code) {
    State trial = state;
    const long error = std::labs(static_cast<long>(step(trial, code)) - target);
    if (error < bestError) {
      bestError = error;
      best = code;
    }
  }
  step(state, best);
  return best;
}

// Samples padded with silence to whole blocks of framesPerBlock.
std::vector<int16_t> PaddedToBlocks(const std::vector<int16_t>& samples, int channels, size_t framesPerBlock) {
  const size_t frames = samples.size() / channels;
  // Empty input still yields one block of silence. With 505 frames a block, 1000 frames become 2
  // blocks, or 1010 frames.
  const size_t blocks = std::max<size_t>(1, (frames + framesPerBlock - 1) / framesPerBlock);
  std::vector<int16_t> padded(samples);
  padded.resize(blocks * framesPerBlock * channels, 0);
  return padded;
}

}  // namespace

// Finds the highest set bit of the biased magnitude, keeps the four bits below it and inverts the
// result. 1000 + 132 = 1132 has exponent 3 and mantissa 1, so the code is ~0x31 = 0xCE.
uint8_t LinearToMuLaw(int16_t sample) {
  int value = sample;
  const int sign = value < 0 ? 0x80 : 0;
  // The cap keeps the biased value within 15 bits (32635 + 132 = 32767), and the bias ensures that
  // the search below meets a set bit by exponent 0.
  value = std::min(std::abs(value), 32635) + 0x84;
  int exponent = 7;
  for (int mask = 0x4000; !(value & mask) && exponent > 0; mask >>= 1) --exponent;
  const int mantissa = (value >> (exponent + 3)) & 0x0F;
  return static_cast<uint8_t>(~(sign | exponent << 4 | mantissa));
}

// Works on the top 13 bits: the segment is the first whose upper limit holds the value. 1000 >> 3
// = 125 falls in segment 2 (up to 127) with low bits 15, so 0x2F ^ 0xD5 = 0xFA.
uint8_t LinearToALaw(int16_t sample) {
  int value = sample >> 3;
  int mask = 0xD5;
  if (value < 0) {
    mask = 0x55;
    // Maps -1 to 0 and -4096 to 4095, so both signs cover the same range.
    value = -value - 1;
  }
  int segment = 0;
  while (segment < 8 && value > (0x20 << segment) - 1) ++segment;
  if (segment >= 8) return static_cast<uint8_t>(0x7F ^ mask);
  // Segments 0 and 1 share one step size, hence the same shift by 1.
  const int code = segment << 4 | ((segment < 2 ? value >> 1 : value >> segment) & 0x0F);
  return static_cast<uint8_t>(code ^ mask);
}

EncodedSound EncodeG711(const std::vector<int16_t>& samples, int channels, uint32_t rate, uint16_t tag) {
  EncodedSound sound;
  sound.format =
      FormatChunkBody({.tag = tag, .channels = static_cast<uint16_t>(channels), .rate = rate, .bits = 8}, true);
  for (const int16_t s : samples) {
    // Tag 6 selects A-law; any other tag is coded as mu-law.
    const uint8_t code = tag == 6 ? LinearToALaw(s) : LinearToMuLaw(s);
    sound.data += static_cast<char>(code);
    sound.decoded.push_back(tag == 6 ? ALawToLinear(code) : MuLawToLinear(code));
  }
  return sound;
}

EncodedSound EncodeImaAdpcm(const std::vector<int16_t>& samples, int channels, uint32_t rate, uint16_t blockAlign) {
  const size_t codeBytes = blockAlign - 4 * channels;
  // The block header holds one frame, and codes supply the rest. With 256 bytes, mono has 1 + 252
  // * 2 = 505 frames; stereo has 1 + 248 = 249, as 8 bytes carry 8 frames of both channels.
  // blockAlign must exceed the 4 header bytes a channel.
  const size_t framesPerBlock = 1 + (channels == 1 ? codeBytes * 2 : codeBytes / 8 * 8);
  ByteWriter extra;
  extra.U16(static_cast<uint16_t>(framesPerBlock));
  EncodedSound sound;
  sound.format = FormatChunkBody(
      {.tag = 0x11, .channels = static_cast<uint16_t>(channels), .rate = rate, .blockAlign = blockAlign, .bits = 4},
      true, extra.Take());
  const std::vector<int16_t> padded = PaddedToBlocks(samples, channels, framesPerBlock);
  sound.decoded.resize(padded.size());
  // Lives across blocks: the step index carries on from one block to the next, while the predictor
  // restarts from each block's first sample. Two entries limit this to mono or stereo.
  ImaAdpcmChannel state[2];
  for (size_t first = 0; first < padded.size(); first += framesPerBlock * channels) {
    std::string block(blockAlign, '\0');
    for (int c = 0; c < channels; ++c) {
      state[c].predictor = padded[first + c];
      sound.decoded[first + c] = padded[first + c];
      block[4 * c] = static_cast<char>(state[c].predictor & 0xFF);
      block[4 * c + 1] = static_cast<char>((state[c].predictor >> 8) & 0xFF);
      block[4 * c + 2] = static_cast<char>(state[c].stepIndex);
      for (size_t i = 0; i + 1 < framesPerBlock; ++i) {
        const size_t at = first + (i + 1) * channels + c;
        const unsigned code = NearestCode(state[c], padded[at], ImaAdpcmNextSample);
        sound.decoded[at] = static_cast<int16_t>(state[c].predictor);
        // Stereo alternates four bytes of each channel. For i = 9, c = 1 the byte is 8 + 8 + 4 + 0
        // = 20.
        const size_t byte = 4 * channels + (channels == 1 ? i / 2 : (i / 8) * 8 + 4 * c + (i % 8) / 2);
        // The earlier code goes in the low half of the byte, so the block must start zeroed.
        block[byte] = static_cast<char>(block[byte] | ((i & 1) ? code << 4 : code));
      }
    }
    sound.data += block;
  }
  return sound;
}

EncodedSound EncodeMsAdpcm(const std::vector<int16_t>& samples, int channels, uint32_t rate, uint16_t blockAlign) {
  // Each channel's header takes 7 bytes and holds two frames. With 256 bytes, mono has 2 + 249 * 2
  // = 500 frames and stereo 2 + 242 = 244.
  const size_t framesPerBlock = 2 + (blockAlign - 7 * channels) * 2 / channels;
  ByteWriter extra;
  extra.U16(static_cast<uint16_t>(framesPerBlock));
  extra.U16(7);
  for (const auto& pair : kMsAdpcmStandardCoefficients) {
    extra.U16(static_cast<uint16_t>(pair[0]));
    extra.U16(static_cast<uint16_t>(pair[1]));
  }
  EncodedSound sound;
  sound.format = FormatChunkBody(
      {.tag = 2, .channels = static_cast<uint16_t>(channels), .rate = rate, .blockAlign = blockAlign, .bits = 4}, true,
      extra.Take());
  const std::vector<int16_t> padded = PaddedToBlocks(samples, channels, framesPerBlock);
  sound.decoded.resize(padded.size());
  const size_t codes = (framesPerBlock - 2) * channels;
  for (size_t first = 0; first < padded.size(); first += framesPerBlock * channels) {
    // Each channel takes the pair that follows its block best from a step of 16.
    MsAdpcmChannel state[2];
    std::string block(blockAlign, '\0');
    for (int c = 0; c < channels; ++c) {
      long bestError = std::numeric_limits<long>::max();
      for (int pair = 0; pair < 7; ++pair) {
        // sample1 is the newer of the two header samples, so it comes from the block's second
        // frame.
        MsAdpcmChannel trial{.coef1 = kMsAdpcmStandardCoefficients[pair][0],
                             .coef2 = kMsAdpcmStandardCoefficients[pair][1],
                             .delta = 16,
                             .sample1 = padded[first + channels + c],
                             .sample2 = padded[first + c]};
        // The trial run alters the state, but a decoder starts from the header values, so the
        // state before the run is what gets kept.
        const MsAdpcmChannel start = trial;
        long error = 0;
        for (size_t i = 2; i < framesPerBlock; ++i) {
          const int target = padded[first + i * channels + c];
          NearestCode(trial, target, MsAdpcmNextSample);
          error += std::labs(trial.sample1 - target);
        }
        if (error < bestError) {
          bestError = error;
          state[c] = start;
          block[c] = static_cast<char>(pair);
        }
      }
      auto put16 = [&](size_t at, int v) {
        block[at] = static_cast<char>(v & 0xFF);
        block[at + 1] = static_cast<char>((v >> 8) & 0xFF);
      };
      put16(channels + 2 * c, state[c].delta);
      // The newer sample comes first in the header, though the older one is played first, as the
      // decoded order below shows.
      put16(3 * channels + 2 * c, state[c].sample1);
      put16(5 * channels + 2 * c, state[c].sample2);
      sound.decoded[first + c] = static_cast<int16_t>(state[c].sample2);
      sound.decoded[first + channels + c] = static_cast<int16_t>(state[c].sample1);
    }
    for (size_t i = 0; i < codes; ++i) {
      const size_t at = first + 2 * channels + i;
      // Codes alternate between channels, and each uses its own state, starting from the chosen
      // header values.
      const unsigned code = NearestCode(state[i % channels], padded[at], MsAdpcmNextSample);
      sound.decoded[at] = static_cast<int16_t>(state[i % channels].sample1);
      const size_t byte = 7 * channels + i / 2;
      // Here the earlier code takes the high half of the byte, the reverse of the IMA layout.
      block[byte] = static_cast<char>(block[byte] | ((i & 1) ? code : code << 4));
    }
    sound.data += block;
  }
  return sound;
}
