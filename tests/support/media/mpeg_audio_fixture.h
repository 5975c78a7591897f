// MPEG Layer III fixtures encoded from samples when a test runs, and what a
// plain decode of the same bytes gives, to check decoders against.
#pragma once

#include "platform/sound/wave_format.h"

#include <cstdint>
#include <string>
#include <vector>

struct MpegAudioOptions {
  int kbps = 128;
  bool infoFrame = true;    // an info frame first, as encoders write it
  bool crc = false;         // frames protected by a CRC (FF FA headers)
  bool freeFormat = false;  // bit-rate index 0: lengths left out of headers
};

std::string EncodeMpegAudio(const std::vector<int16_t>& samples, int channels, uint32_t rate,
                            const MpegAudioOptions& options = {});

// Every frame's samples, from a walk over frame headers (Layer III only):
// the count a decoder that trims nothing must give.
int64_t CountMpegAudioFrameSamples(const std::string& bytes);

// The samples of the whole of bytes fed to libmpg123 at once, with nothing
// trimmed and an info frame decoded as audio.
std::vector<int16_t> ReferenceMpegDecode(const std::string& bytes, int channels, uint32_t rate);

// The "fmt " body a decoder builds for raw MPEG audio, as WAVE files hold it
// too; extraBytes cuts or pads its MPEG fields.
std::string MpegFormatBody(int channels, uint32_t rate, uint16_t extraBytes = MPEGLAYER3_WFX_EXTRA_BYTES);
