// Raw MPEG audio: the ID3 tags skipped, the frames walked to count their
// samples, the frames between the tags converted by the audio compression
// manager.
#include "engine/core/sound/sound_decoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// kbit/s by [MPEG-1?][layer][index]; index 0 (free format) has no rate.
// clang-format off
constexpr int kBitrates[2][3][15] = {
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}}};
// clang-format on
constexpr int kRates[3] = {44100, 48000, 32000};

// The end of the ID3v2 tag at the stream's start (0 without one).
int64_t SkipId3v2(SoundDecoder* d) {
  uint8_t tag[10];
  if (!ReadDecoderBytes(d, tag, 10) || std::memcmp(tag, "ID3", 3) != 0) return 0;
  // Each size byte carries 7 bits: 0, 0, 2, 1 mean 2 * 128 + 1 = 257, so the audio starts at 267.
  // A version 4 tag with the footer flag adds 10 more.
  const int64_t size = (tag[6] & 0x7F) << 21 | (tag[7] & 0x7F) << 14 | (tag[8] & 0x7F) << 7 | (tag[9] & 0x7F);
  return 10 + size + (tag[3] == 4 && (tag[5] & 0x10) ? 10 : 0);
}

// The stretch of the stream that holds frames: first is the offset of the first header (-1 until
// one is found), end lies just past the last frame, and header keeps the first frame's four bytes.
struct FrameWalk {
  int64_t first = -1;
  int64_t end = 0;
  int64_t samples = 0;
  uint8_t header[4] = {};
};

// Walks the frames from `from` to the audio end: -1 when a header does not
// parse or no frame is found.
int WalkFrames(SoundDecoder* d, int64_t from, int64_t audioEnd, FrameWalk* walk) {
  if (from >= audioEnd) return -1;
  d->ops.seek(d->context, static_cast<int>(from), 0);
  int64_t at = from;
  uint8_t previous = 0;
  uint8_t byte = 0;
  bool havePrevious = false;
  while (at < audioEnd && ReadDecoderBytes(d, &byte, 1)) {
    ++at;
    // Bytes that form no sync are passed over one at a time, so padding before or between frames
    // does no harm.
    if (!(havePrevious && previous == 0xFF && byte >= 0xF0)) {
      previous = byte;
      havePrevious = true;
      continue;
    }
    uint8_t header[4] = {0xFF, byte, 0, 0};
    if (!ReadDecoderBytes(d, header + 2, 2)) break;
    MpegFrame frame{};
    if (ParseMpegFrameHeader(header, &frame) != 0) return -1;
    // at stands just past the second header byte; the two bytes read since are not counted in it.
    const int64_t offset = at - 2;
    if (walk->first < 0) {
      walk->first = offset;
      std::memcpy(walk->header, header, 4);
    }
    walk->samples += frame.samples;
    const int64_t frameEnd = offset + frame.length;
    // A last frame that is cut short still counts its full samples, but its bytes stop at the
    // audio end.
    if (frameEnd >= audioEnd) {
      walk->end = audioEnd;
      return 0;
    }
    walk->end = frameEnd;
    at = frameEnd;
    d->ops.seek(d->context, static_cast<int>(at), 0);
    // Forgetting the previous byte keeps a sync from being pieced together across the jump.
    havePrevious = false;
  }
  return walk->first < 0 ? -1 : 0;
}

}  // namespace

int ParseMpegFrameHeader(const uint8_t b[4], MpegFrame* f) {
  // Twelve sync bits are required, so MPEG-2.5 headers, whose twelfth bit is clear, give -2.
  if (b[0] != 0xFF || (b[1] & 0xF0) != 0xF0) return -2;
  f->mpeg1 = (b[1] >> 3) & 1;
  f->layer = 3 - ((b[1] >> 1) & 3);
  if (f->layer == 3) return -1;
  const int bitrateIndex = b[2] >> 4;
  const int rateIndex = (b[2] >> 2) & 3;
  // Index 0 is free format: its frames state no length, so no walk can pass them.
  if (bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return -1;
  f->padding = (b[2] >> 1) & 1;
  f->channels = (b[3] >> 6) == 3 ? 1 : 2;
  f->bitrate = kBitrates[f->mpeg1][f->layer][bitrateIndex];
  f->rate = f->mpeg1 ? kRates[rateIndex] : kRates[rateIndex] / 2;
  if (f->layer == 0) {
    f->length = (12000 * f->bitrate / f->rate + f->padding) * 4;
    f->samples = 384;
  } else if (f->layer == 1 || f->mpeg1) {
    f->length = 144000 * f->bitrate / f->rate + f->padding;
    f->samples = 1152;
  } else {
    f->length = 72000 * f->bitrate / f->rate + f->padding;
    f->samples = 576;
  }
  return 0;
}

int OpenMp3(SoundDecoder* d) {
  // This restores the position, which SkipId3v2 needs to be at the stream's start.
  const int64_t size = DecoderStreamSize(d);
  const int64_t audioStart = SkipId3v2(d);
  int64_t audioEnd = size;
  if (size >= 129) {
    uint8_t tag[3];
    d->ops.seek(d->context, static_cast<int>(size - 128), 0);
    if (ReadDecoderBytes(d, tag, 3) && std::memcmp(tag, "TAG", 3) == 0) audioEnd = size - 128;
  }
  FrameWalk walk;
  if (WalkFrames(d, audioStart, audioEnd, &walk) != 0) return -1;
  MpegFrame first{};
  // The result needs no check, since the walk has already parsed these bytes.
  ParseMpegFrameHeader(walk.header, &first);
  DWORD formatBytes = 0;
  acmMetrics(nullptr, ACM_METRIC_MAX_SIZE_FORMAT, &formatBytes);
  auto* format =
      static_cast<MPEGLAYER3WAVEFORMAT*>(std::calloc(std::max<size_t>(formatBytes, sizeof(MPEGLAYER3WAVEFORMAT)), 1));
  if (!format) return -1;
  format->wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
  format->wfx.nChannels = static_cast<WORD>(first.channels);
  format->wfx.nSamplesPerSec = static_cast<DWORD>(first.rate);
  format->wfx.nAvgBytesPerSec = static_cast<DWORD>(first.bitrate * 1000 / 8);
  format->wfx.nBlockAlign = 1;
  format->wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
  format->wID = MPEGLAYER3_ID_MPEG;
  format->fdwFlags = static_cast<DWORD>(first.padding);
  format->nBlockSize = static_cast<WORD>(first.length);
  format->nFramesPerBlock = 1;
  format->nCodecDelay = 700;
  d->kind = kDecoderAcm;
  d->acm.source = &format->wfx;
  // The range covers the frames alone, so the tags never reach the conversion.
  d->dataStart = walk.first;
  d->dataSize = walk.end - walk.first;
  d->acm.totalSamples = walk.samples;
  if (OpenAcmConversion(d) != 0) {
    // The decoder is not marked open yet, so CloseSoundDecoder would do nothing; the cleanup has
    // to happen here.
    CloseAcmDecoder(d);
    return -1;
  }
  return 0;
}
