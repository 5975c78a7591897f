// Ogg Vorbis through libvorbisfile, reading the decoder's stream.
#include "engine/core/sound/sound_decoder.h"

#include <climits>

namespace {

size_t ReadCallback(void* to, size_t size, size_t count, void* source) {
  auto* d = static_cast<SoundDecoder*>(source);
  return d ? d->ops.read(to, size, count, d->context) : 0;
}

int SeekCallback(void* source, ogg_int64_t offset, int origin) {
  auto* d = static_cast<SoundDecoder*>(source);
  // Offsets past what a stream position can name are refused, not cut.
  if (!d || offset > INT_MAX || offset < INT_MIN) return -1;
  return d->ops.seek(d->context, static_cast<int>(offset), origin);
}

int CloseCallback(void*) { return 0; }  // the stream stays the caller's

long TellCallback(void* source) {
  auto* d = static_cast<SoundDecoder*>(source);
  return d ? d->ops.tell(d->context) : -1;
}

// A chained stream plays on in one buffer: every link must have the first
// link's channels and rate.
bool SameFormatThroughout(SoundDecoder* d) {
  const vorbis_info* first = ov_info(&d->ogg.file, 0);
  for (long link = 1; link < ov_streams(&d->ogg.file); ++link) {
    const vorbis_info* info = ov_info(&d->ogg.file, static_cast<int>(link));
    if (!first || !info || info->channels != first->channels || info->rate != first->rate) return false;
  }
  return true;
}

}  // namespace

int OpenOggDecoder(SoundDecoder* d) {
  const ov_callbacks callbacks{ReadCallback, SeekCallback, CloseCallback, TellCallback};
  if (ov_open_callbacks(d, &d->ogg.file, nullptr, 0, callbacks) != 0) return -1;
  d->kind = kDecoderOgg;
  d->ogg.opened = 1;
  const vorbis_info* info = ov_info(&d->ogg.file, -1);
  const ogg_int64_t samples = ov_pcm_total(&d->ogg.file, -1);
  if (!info || info->channels < 1 || info->channels > 2 || info->rate < 1 || samples < 0 || !SameFormatThroughout(d)) {
    ov_clear(&d->ogg.file);
    d->ogg.opened = 0;
    return -1;
  }
  WAVEFORMATEX& f = d->format;
  f = WAVEFORMATEX{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = static_cast<WORD>(info->channels);
  f.nSamplesPerSec = static_cast<DWORD>(info->rate);
  f.wBitsPerSample = 16;
  f.nBlockAlign = static_cast<WORD>(info->channels * 2);
  f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
  d->dataSize = samples * f.nBlockAlign;
  return 0;
}

size_t ReadOggPcm(SoundDecoder* d) {
  for (;;) {
    int section = 0;
    const long got =
        ov_read(&d->ogg.file, reinterpret_cast<char*>(d->buffer), static_cast<int>(d->bufferSize), 0, 2, 1, &section);
    if (got > 0) return static_cast<size_t>(got);
    // A hole (lost or damaged pages) is passed over; any other error ends
    // the data as the end does.
    if (got != OV_HOLE) return 0;
  }
}

void SeekOggDecoder(SoundDecoder* d, int64_t sample) { ov_pcm_seek(&d->ogg.file, sample); }
