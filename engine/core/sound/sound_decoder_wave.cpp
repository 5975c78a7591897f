// The two WAVE kinds: PCM data read as it is, and compressed data converted
// by the audio compression manager.
#include "engine/core/sound/sound_decoder.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

constexpr DWORD kSourceBytesPerConversion = 2048;
// The look-ahead conversion stops this many PCM bytes short of its target.
constexpr int64_t kLookAheadSlack = 10240;

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// Rate, channels and block align must be set; the bytes a second must fit
// 32 bits.
bool UsableFormat(const WAVEFORMATEX& f) {
  return f.nChannels != 0 && f.nSamplesPerSec != 0 && f.nBlockAlign != 0 &&
         uint64_t{f.nSamplesPerSec} * f.nBlockAlign <= UINT32_MAX;
}

// A PCM format the sound buffers play: 1 or 2 channels of 8 or 16 bits in
// whole frames.
bool PlayablePcm(const WAVEFORMATEX& f) {
  return UsableFormat(f) && (f.nChannels == 1 || f.nChannels == 2) &&
         (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) && f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8;
}

// A 16-byte "fmt " of PCM states no extra size; its bits come from block
// align and channels.
void FixShortPcmFormat(WAVEFORMATEX* f, uint32_t formatSize) {
  if (f->wFormatTag != WAVE_FORMAT_PCM || formatSize != 16) return;
  f->cbSize = 0;
  if (f->nChannels != 0) f->wBitsPerSample = static_cast<WORD>(f->nBlockAlign / f->nChannels * 8);
}

// A fresh conversion at the start of the data (null when it cannot open).
HACMSTREAM Reopen(SoundDecoder* d, HACMSTREAM stream) {
  if (stream) acmStreamClose(stream, 0);
  HACMSTREAM fresh = nullptr;
  if (acmStreamOpen(&fresh, nullptr, d->acm.source, &d->format, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME) !=
      MMSYSERR_NOERROR)
    return nullptr;
  return fresh;
}

}  // namespace

int ReadRiffWave(SoundDecoder* d, WAVEFORMATEX** format, uint32_t* formatSize) {
  const int64_t fileSize = DecoderStreamSize(d);
  uint8_t header[12];
  if (!ReadDecoderBytes(d, header, 12) || std::memcmp(header, "RIFF", 4) != 0 ||
      std::memcmp(header + 8, "WAVE", 4) != 0)
    return -1;
  uint8_t chunk[8];
  if (!ReadDecoderBytes(d, chunk, 8) || std::memcmp(chunk, "fmt ", 4) != 0) return -1;
  const uint32_t size = Le32(chunk + 4);
  if (size < 16 || size > fileSize - d->ops.tell(d->context)) return -1;
  auto* block = static_cast<uint8_t*>(std::calloc(std::max<uint32_t>(size, sizeof(WAVEFORMATEX)), 1));
  if (!block) return -1;
  if (!ReadDecoderBytes(d, block, size)) {
    std::free(block);
    return -1;
  }
  if (size & 1) d->ops.seek(d->context, 1, 1);
  for (;;) {
    if (!ReadDecoderBytes(d, chunk, 8)) break;
    const int64_t body = d->ops.tell(d->context);
    const uint32_t length = Le32(chunk + 4);
    if (std::memcmp(chunk, "data", 4) == 0) {
      d->dataStart = body;
      d->dataSize = std::min<int64_t>(length, fileSize - body);
      *format = reinterpret_cast<WAVEFORMATEX*>(block);
      *formatSize = size;
      return 0;
    }
    const int64_t next = body + length + (length & 1);
    if (next >= fileSize) break;
    d->ops.seek(d->context, static_cast<int>(next), 0);
  }
  std::free(block);
  return -1;
}

int OpenPcmWave(SoundDecoder* d) {
  WAVEFORMATEX* source = nullptr;
  uint32_t size = 0;
  if (ReadRiffWave(d, &source, &size) != 0) return -1;
  WAVEFORMATEX f = *source;
  std::free(source);
  if (f.wFormatTag != WAVE_FORMAT_PCM) return -1;
  FixShortPcmFormat(&f, size);
  if (size < sizeof(WAVEFORMATEX)) f.cbSize = 0;
  if (!PlayablePcm(f)) return -1;
  f.cbSize = 0;
  f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
  d->kind = kDecoderPcmWave;
  d->format = f;
  // Whole sample frames only: a stray part frame at the end would shift
  // whatever a stream plays after it off its frames.
  d->dataSize -= d->dataSize % f.nBlockAlign;
  d->ops.seek(d->context, static_cast<int>(d->dataStart), 0);
  return 0;
}

int OpenAcmConversion(SoundDecoder* d) {
  d->format = WAVEFORMATEX{};
  d->format.wFormatTag = WAVE_FORMAT_PCM;
  if (acmFormatSuggest(nullptr, d->acm.source, &d->format, sizeof(WAVEFORMATEX), ACM_FORMATSUGGESTF_WFORMATTAG) !=
          MMSYSERR_NOERROR ||
      !PlayablePcm(d->format) || d->dataSize > UINT32_MAX)
    return -1;
  d->acm.dataSize = static_cast<DWORD>(d->dataSize);
  d->acm.data = static_cast<uint8_t*>(std::malloc(std::max<DWORD>(d->acm.dataSize, 1)));
  if (!d->acm.data) return -1;
  d->ops.seek(d->context, static_cast<int>(d->dataStart), 0);
  if (!ReadDecoderBytes(d, d->acm.data, d->acm.dataSize)) return -1;
  d->ops.seek(d->context, static_cast<int>(d->dataStart), 0);
  d->acm.readPosition = 0;
  d->acm.stream = Reopen(d, nullptr);
  d->acm.lookStream = Reopen(d, nullptr);
  return d->acm.stream && d->acm.lookStream ? 0 : -1;
}

int OpenAcmWave(SoundDecoder* d) {
  WAVEFORMATEX* source = nullptr;
  uint32_t size = 0;
  if (ReadRiffWave(d, &source, &size) != 0) return -1;
  FixShortPcmFormat(source, size);
  if (size < sizeof(WAVEFORMATEX)) source->cbSize = 0;
  d->kind = kDecoderAcm;
  d->acm.source = source;
  d->acm.totalSamples = -1;
  // The codec reads the format's extra bytes: the chunk must hold them.
  if (!UsableFormat(*source) || size < sizeof(WAVEFORMATEX) + source->cbSize || OpenAcmConversion(d) != 0) {
    CloseAcmDecoder(d);
    return -1;
  }
  return 0;
}

namespace {

// One conversion of at most 2048 source bytes from *read into to (at most
// room bytes): the bytes made, 0 when nothing came (the source is then
// taken as used up).
DWORD Convert(SoundDecoder* d, HACMSTREAM stream, DWORD* read, uint8_t* to, DWORD room) {
  if (!stream || *read >= d->acm.dataSize) return 0;
  ACMSTREAMHEADER header{};
  header.cbStruct = sizeof header;
  header.pbSrc = d->acm.data + *read;
  header.cbSrcLength = std::min(kSourceBytesPerConversion, d->acm.dataSize - *read);
  header.pbDst = to;
  header.cbDstLength = room;
  MMRESULT converted = acmStreamPrepareHeader(stream, &header, 0);
  if (converted == MMSYSERR_NOERROR) {
    converted = acmStreamConvert(stream, &header, ACM_STREAMCONVERTF_BLOCKALIGN);
    acmStreamUnprepareHeader(stream, &header, 0);
  }
  if (converted != MMSYSERR_NOERROR || header.cbDstLengthUsed == 0) {
    *read = d->acm.dataSize;
    return 0;
  }
  *read += std::min(header.cbSrcLengthUsed, d->acm.dataSize - *read);
  return header.cbDstLengthUsed;
}

// Moves the look-ahead conversion one step toward its target.
void StepLookAhead(SoundDecoder* d) {
  const int64_t target = d->lookAheadTarget;
  if (d->acm.lookProduced == target) return;
  if (d->acm.lookProduced > target) {
    d->acm.lookStream = Reopen(d, d->acm.lookStream);
    d->acm.lookProduced = 0;
    d->acm.lookReadPosition = 0;
  }
  if (target - d->acm.lookProduced <= kLookAheadSlack) return;
  if (!d->acm.lookBuffer) d->acm.lookBuffer = static_cast<uint8_t*>(std::malloc(d->bufferSize));
  if (!d->acm.lookBuffer) return;
  const auto room =
      static_cast<DWORD>(std::min<int64_t>(static_cast<int64_t>(d->bufferSize), target - d->acm.lookProduced));
  d->acm.lookProduced += Convert(d, d->acm.lookStream, &d->acm.lookReadPosition, d->acm.lookBuffer, room);
}

}  // namespace

size_t ConvertAcmBlock(SoundDecoder* d) {
  StepLookAhead(d);
  return Convert(d, d->acm.stream, &d->acm.readPosition, d->buffer, static_cast<DWORD>(d->bufferSize));
}

void RewindAcmDecoder(SoundDecoder* d, int64_t target) {
  if (d->acm.lookStream && target >= d->acm.lookProduced) {
    // The look-ahead conversion carries on from where it stands; the old
    // main one starts over as the look-ahead.
    std::swap(d->acm.stream, d->acm.lookStream);
    d->acm.readPosition = d->acm.lookReadPosition;
    d->position = d->acm.lookProduced;
    d->acm.lookStream = Reopen(d, d->acm.lookStream);
    d->acm.lookProduced = 0;
    d->acm.lookReadPosition = 0;
    return;
  }
  d->acm.stream = Reopen(d, d->acm.stream);
  d->acm.readPosition = 0;
  d->position = 0;
}

void CloseAcmDecoder(SoundDecoder* d) {
  if (d->acm.stream) acmStreamClose(d->acm.stream, 0);
  if (d->acm.lookStream) acmStreamClose(d->acm.lookStream, 0);
  std::free(d->acm.source);
  std::free(d->acm.data);
  std::free(d->acm.lookBuffer);
  d->acm = {};
}
