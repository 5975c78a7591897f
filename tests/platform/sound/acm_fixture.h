// Drives the audio compression manager stand-in as a sound decoder does: a
// source format from a "fmt " body, conversions of at most 2048 source bytes
// into a destination of a given size, whole blocks only, until the source is
// used up or a conversion gives nothing.
#pragma once

#include "platform/sound/acm.h"
#include "tests/support/media/mpeg_audio_fixture.h"

#include <cstdint>
#include <string>
#include <vector>

// The format block of a "fmt " body (a 16-byte body gets extra size 0).
std::vector<uint8_t> FormatBlock(const std::string& formatBody);
const WAVEFORMATEX& AsFormat(const std::vector<uint8_t>& block);

struct AcmDecodeResult {
  MMRESULT opened = MMSYSERR_NOERROR;  // of acmFormatSuggest, then acmStreamOpen
  std::vector<int16_t> samples;
  DWORD estimate = 0;  // acmStreamSize of the whole source
};

// destinationBytes 0: one second of output.
AcmDecodeResult AcmDecode(const std::string& formatBody, const std::string& data, size_t destinationBytes = 0);
