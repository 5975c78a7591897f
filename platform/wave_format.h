// The description of a block of PCM samples that sound buffers and sound
// decoders exchange. Our own definition; its 18 bytes are laid out as a WAVE
// file's "fmt " block with the extra-size word, so a format can be compared
// or written as bytes.
#pragma once

#include "platform/win_types.h"

constexpr WORD WAVE_FORMAT_PCM = 1;

#pragma pack(push, 2)
struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;  // bytes of one sample frame (all channels)
  WORD wBitsPerSample;
  WORD cbSize;  // bytes of format-specific data that follow
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18, "a wave format is 18 bytes");
