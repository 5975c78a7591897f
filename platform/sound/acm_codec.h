// Inside the audio compression manager stand-in: one codec per open stream,
// converting its source format to 16-bit little-endian PCM of the same
// channels and rate.
#pragma once

#include "platform/sound/wave_format.h"

#include <cstddef>
#include <cstdint>
#include <memory>

struct AcmConversion {
  size_t sourceUsed = 0;
  size_t produced = 0;
};

class AcmCodec {
public:
  virtual ~AcmCodec() = default;
  // Converts whole source blocks while they fit the destination.
  virtual AcmConversion Convert(const uint8_t* source, size_t sourceBytes, uint8_t* destination,
                                size_t destinationBytes) = 0;
  // The most PCM bytes sourceBytes of source can convert to.
  virtual uint64_t MostOutputFor(uint64_t sourceBytes) const = 0;
};

// The codec of a source format (read with its cbSize extra bytes), or null
// when none takes it.
std::unique_ptr<AcmCodec> MakeAcmCodec(const WAVEFORMATEX& source);

// By format tag; each returns null for a format it cannot hold.
std::unique_ptr<AcmCodec> MakeG711Codec(const WAVEFORMATEX& source);
std::unique_ptr<AcmCodec> MakeMsAdpcmCodec(const WAVEFORMATEX& source);
std::unique_ptr<AcmCodec> MakeImaAdpcmCodec(const WAVEFORMATEX& source);
std::unique_ptr<AcmCodec> MakeMpegAudioCodec(const WAVEFORMATEX& source);

// Reads the extra bytes that follow a format block in memory.
inline const uint8_t* FormatExtraBytes(const WAVEFORMATEX& format) {
  return reinterpret_cast<const uint8_t*>(&format) + sizeof(WAVEFORMATEX);
}
inline uint16_t ReadLittle16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
