/*
 * Opens a stream as the first kind that accepts it and delivers its PCM through one decode buffer.
 * Reading drains the buffer and decodes the next block when it is empty; seeking drops or skips
 * buffered bytes so that both agree on where the next byte lies. The unread bytes are the valid
 * ones from offset on, and position counts the PCM bytes before them. Whole-sound decoding builds
 * on the same read and seek calls, and further helpers load a stream or wrap PCM as a WAVE image.
 */
#include "engine/core/sound/sound_decoder.h"

#include "engine/core/library/log.h"
#include "engine/core/sound/sound_texts.h"
#include "platform/sound/dsound.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kOggBufferBytes = 4096;
constexpr int64_t kOggExtraSamples = 44100;

// One second of PCM, or four thirds of it for compressed data whose sample count is known: 44,100
// Hz 16-bit stereo gives 176,400 or 235,200 bytes.
size_t DecodeBufferSize(const SoundDecoder& d) {
  if (d.kind == kDecoderOgg) return kOggBufferBytes;
  if (d.kind == kDecoderAcm && d.acm.totalSamples >= 0) return size_t{d.format.nAvgBytesPerSec} * 4 / 3;
  return d.format.nAvgBytesPerSec;
}

// One step into the empty decode buffer: the valid bytes, 0 at the end.
size_t DecodeStep(SoundDecoder* d) {
  switch (d->kind) {
    case kDecoderPcmWave: {
      // The place comes from the stream itself, so nothing else may move it between reads.
      // Stopping at dataSize keeps chunks behind the audio from being played.
      const int64_t at = d->ops.tell(d->context) - d->dataStart;
      const int64_t remaining = d->dataSize - at;
      if (at < 0 || remaining <= 0) return 0;
      const size_t want = static_cast<size_t>(std::min<int64_t>(remaining, static_cast<int64_t>(d->bufferSize)));
      return d->ops.read(d->buffer, 1, want, d->context);
    }
    case kDecoderAcm: return ConvertAcmBlock(d);
    default: return ReadOggPcm(d);
  }
}

}  // namespace

int OpenSoundDecoder(const StreamOps& ops, void* context, SoundDecoder* decoder) {
  *decoder = SoundDecoder{};
  decoder->ops = ops;
  decoder->context = context;
  // OpenMp3 searches ahead for a frame sync instead of requiring a signature at the start, so
  // tried earlier it could claim another kind's file.
  int (*const kinds[])(SoundDecoder*) = {OpenPcmWave, OpenAcmWave, OpenOggDecoder, OpenMp3};
  bool opened = false;
  for (auto* open : kinds) {
    // A refused attempt may leave the stream anywhere, so each one starts from a rewind.
    ops.seek(context, 0, 0);
    if (open(decoder) == 0) {
      opened = true;
      break;
    }
  }
  if (!opened) return -1;
  // A rate no sound buffer plays is refused here, where every kind of file
  // comes through, rather than failing the buffer's creation later.
  const DWORD rate = decoder->format.nSamplesPerSec;
  if (rate < DSBFREQUENCY_MIN || rate > DSBFREQUENCY_MAX) {
    // CloseSoundDecoder frees nothing while open is 0, so the flag is set before the call.
    decoder->open = 1;
    CloseSoundDecoder(decoder);
    return -1;
  }
  decoder->bufferSize = DecodeBufferSize(*decoder);
  decoder->buffer = static_cast<uint8_t*>(std::malloc(std::max<size_t>(decoder->bufferSize, 1)));
  decoder->open = 1;
  if (!decoder->buffer || decoder->bufferSize == 0) {
    CloseSoundDecoder(decoder);
    return -1;
  }
  return 0;
}

int ReadDecodedPcm(SoundDecoder* d, void* destination, size_t bytes) {
  if (!d->open) return -1;
  auto* out = static_cast<uint8_t*>(destination);
  size_t delivered = 0;
  // A request may span several decode steps, so a short count means the data ended. The ended flag
  // then stops further decoding until a seek clears it.
  while (delivered < bytes && !d->ended) {
    if (d->valid == 0) {
      d->offset = 0;
      d->valid = DecodeStep(d);
      if (d->valid == 0) {
        d->ended = 1;
        break;
      }
    }
    const size_t n = std::min(d->valid, bytes - delivered);
    std::memcpy(out + delivered, d->buffer + d->offset, n);
    delivered += n;
    d->offset += n;
    d->valid -= n;
    d->position += static_cast<int64_t>(n);
  }
  return static_cast<int>(delivered);
}

void SeekSoundDecoder(SoundDecoder* d, int64_t sample) {
  if (!d->open) return;
  const int64_t target = sample * d->format.nBlockAlign;
  // With 4-byte sample blocks, a move of up to 3 samples (12 bytes) is ignored and one of 4 is
  // carried out.
  if (target > d->position - 16 && target < d->position + 16) return;
  d->ended = 0;
  switch (d->kind) {
    case kDecoderPcmWave: {
      // A target past the data lands on its end, where the next read delivers 0 bytes.
      const int64_t to = std::clamp<int64_t>(target, 0, d->dataSize);
      d->ops.seek(d->context, static_cast<int>(d->dataStart + to), 0);
      d->position = to;
      d->valid = 0;
      d->offset = 0;
      return;
    }
    case kDecoderOgg:
      SeekOggDecoder(d, sample);
      d->position = target;
      d->valid = 0;
      d->offset = 0;
      return;
    default: break;
  }
  // The skipping below can only go forward, so an earlier target needs the conversion rewound
  // first.
  if (target < d->position) {
    RewindAcmDecoder(d, target);
    d->valid = 0;
    d->offset = 0;
  }
  // The target lies in the buffer: from position 1000 with 500 valid bytes, target 1200 drops 200
  // and keeps 300.
  if (target < d->position + static_cast<int64_t>(d->valid)) {
    const auto skip = static_cast<size_t>(target - d->position);
    d->offset += skip;
    d->valid -= skip;
    d->position = target;
    return;
  }
  // Decodes and discards blocks until one reaches beyond the target. From position 1000 with 500
  // valid bytes and target 1800, position becomes 1500; a block of 400 reaches 1900, so 300 bytes
  // are skipped and 100 stay. A target exactly at a block's end takes the next block, so valid is
  // not left at 0.
  for (;;) {
    d->position += static_cast<int64_t>(d->valid);
    d->offset = 0;
    d->valid = ConvertAcmBlock(d);
    if (d->valid == 0) {
      d->ended = 1;
      return;
    }
    if (d->position + static_cast<int64_t>(d->valid) > target) break;
  }
  const auto skip = static_cast<size_t>(target - d->position);
  d->offset = skip;
  d->valid -= skip;
  d->position = target;
}

int CloseSoundDecoder(SoundDecoder* d) {
  // A second close returns here, so nothing is freed twice. The caller's stream is not closed.
  if (!d->open) return -1;
  std::free(d->buffer);
  d->buffer = nullptr;
  if (d->kind == kDecoderAcm) CloseAcmDecoder(d);
  if (d->kind == kDecoderOgg && d->ogg.opened) ov_clear(&d->ogg.file);
  d->ogg.opened = 0;
  d->open = 0;
  return 0;
}

const WAVEFORMATEX& GetDecoderFormat(const SoundDecoder& d) { return d.format; }

int64_t GetDecoderPcmSize(SoundDecoder* d) {
  switch (d->kind) {
    case kDecoderPcmWave: return d->dataSize;
    case kDecoderOgg: {
      // The total comes from the last page's granule position: kept within
      // what 64 bits of bytes can count.
      const int64_t samples = std::clamp<int64_t>(ov_pcm_total(&d->ogg.file, -1), 0, int64_t{1} << 48);
      return (samples + kOggExtraSamples) * d->format.nBlockAlign;
    }
    default: break;
  }
  // MPEG audio has its samples counted at opening; for compressed WAVE the audio compression
  // manager estimates the output. A failed estimate gives 0, which DecodeWholeSound turns into an
  // empty block.
  if (d->acm.totalSamples >= 0) return d->acm.totalSamples * d->format.nBlockAlign;
  DWORD bytes = 0;
  if (acmStreamSize(d->acm.stream, d->acm.dataSize, &bytes, ACM_STREAMSIZEF_SOURCE) != MMSYSERR_NOERROR) return 0;
  return bytes;
}

int DecodeWholeSound(SoundDecoder* d, uint8_t** pcm, size_t* size, WAVEFORMATEX* format) {
  // The estimate is a bound, not a count: the block grows toward it as the
  // samples come, so a file that claims more than it holds takes no more
  // memory than it delivers.
  constexpr int64_t kFirstBlock = 64 << 10;
  const int64_t estimate = std::max<int64_t>(GetDecoderPcmSize(d), 0);
  SeekSoundDecoder(d, 0);
  size_t capacity = static_cast<size_t>(std::min(estimate, kFirstBlock));
  auto* block = static_cast<uint8_t*>(std::malloc(std::max<size_t>(capacity, 1)));
  if (!block) return -1;
  size_t filled = 0;
  while (static_cast<int64_t>(filled) < estimate) {
    if (filled == capacity) {
      // Doubles up to the estimate: for 200,000 bytes the block grows from 65,536 to 131,072 to
      // 200,000.
      capacity = static_cast<size_t>(std::min<int64_t>(estimate, static_cast<int64_t>(capacity) * 2));
      auto* grown = static_cast<uint8_t*>(std::realloc(block, capacity));
      if (!grown) {
        // A failed realloc leaves the old block allocated, so it is freed here.
        std::free(block);
        return -1;
      }
      block = grown;
    }
    const int got = ReadDecodedPcm(d, block + filled, std::min<size_t>(capacity - filled, kFirstBlock));
    if (got <= 0) break;
    filled += static_cast<size_t>(got);
  }
  *pcm = block;
  *size = filled;
  *format = d->format;
  return 0;
}

bool ReadDecoderBytes(SoundDecoder* d, void* to, size_t bytes) {
  return d->ops.read(to, 1, bytes, d->context) == bytes;
}

int64_t DecoderStreamSize(SoundDecoder* d) {
  const int at = d->ops.tell(d->context);
  d->ops.seek(d->context, 0, 2);
  const int end = d->ops.tell(d->context);
  d->ops.seek(d->context, at, 0);
  return end;
}

int ReadWholeStream(const StreamOps& ops, void* context, uint8_t** data, size_t* size) {
  ops.seek(context, 0, 2);
  const int end = ops.tell(context);
  ops.seek(context, 0, 0);
  // An empty stream or a failed tell still yields a block of one byte, with size 0.
  const size_t bytes = end > 0 ? static_cast<size_t>(end) : 0;
  auto* block = static_cast<uint8_t*>(std::malloc(std::max<size_t>(bytes, 1)));
  if (!block) return WriteLogText(kLogWholeStreamNoMemory);
  *size = ops.read(block, 1, bytes, context);
  *data = block;
  return 0;
}

int BuildWaveImage(const void* format, uint32_t formatSize, const void* pcm, uint32_t pcmSize, uint8_t** image,
                   size_t* imageSize) {
  // The 28 bytes are the RIFF header (12) and two chunk headers (8 each). A 16-byte format and
  // 1000 bytes of PCM give 1044 in total, a RIFF size of 1036 and PCM from byte 44.
  const size_t total = size_t{28} + formatSize + pcmSize;
  auto* out = static_cast<uint8_t*>(std::malloc(total));
  if (!out) return -1;
  auto put32 = [](uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
  };
  std::memcpy(out, "RIFF", 4);
  put32(out + 4, static_cast<uint32_t>(total - 8));
  std::memcpy(out + 8, "WAVEfmt ", 8);
  put32(out + 16, formatSize);
  std::memcpy(out + 20, format, formatSize);
  std::memcpy(out + 20 + formatSize, "data", 4);
  put32(out + 24 + formatSize, pcmSize);
  std::memcpy(out + 28 + formatSize, pcm, pcmSize);
  *image = out;
  *imageSize = total;
  return 0;
}
