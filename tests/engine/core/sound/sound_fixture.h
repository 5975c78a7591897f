// Sound files decoded through SoundDecoder over a memory stream, and the
// samples of 16-bit PCM bytes.
#pragma once

#include "engine/core/sound/sound_decoder.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The output format's fields, unpacked (the record's are not aligned).
struct PcmFormat {
  int tag = 0, channels = 0, rate = 0, averageBytes = 0, blockAlign = 0, bits = 0, extra = 0;
};
inline PcmFormat Unpacked(const WAVEFORMATEX& f) {
  return {f.wFormatTag,
          f.nChannels,
          static_cast<int>(f.nSamplesPerSec),
          static_cast<int>(f.nAvgBytesPerSec),
          f.nBlockAlign,
          f.wBitsPerSample,
          f.cbSize};
}

struct DecodedSound {
  bool opened = false;
  PcmFormat format;
  int64_t pcmSize = 0;  // what the decoder said it would deliver at most
  std::string pcm;
};

// Opens the bytes and decodes the whole sound.
inline DecodedSound DecodeSoundBytes(const std::string& bytes) {
  DecodedSound out;
  MemoryStream* stream = OpenMemoryStream(bytes.data(), bytes.size());
  SoundDecoder decoder;
  if (OpenSoundDecoder(*GetMemoryStreamOps(), stream, &decoder) == 0) {
    out.opened = true;
    out.format = Unpacked(GetDecoderFormat(decoder));
    out.pcmSize = GetDecoderPcmSize(&decoder);
    uint8_t* pcm = nullptr;
    size_t size = 0;
    WAVEFORMATEX format{};
    if (DecodeWholeSound(&decoder, &pcm, &size, &format) == 0) {
      out.pcm.assign(reinterpret_cast<const char*>(pcm), size);
      std::free(pcm);
    }
    CloseSoundDecoder(&decoder);
  }
  CloseMemoryStream(stream);
  return out;
}

inline std::vector<int16_t> Samples16(const std::string& bytes) {
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}
