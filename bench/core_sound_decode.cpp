// Whole sounds decoded as a load decodes them (a memory stream, the sound
// decoder, the whole PCM in one block) against plain loops of the decoding
// libraries alone on the same bytes, timed in the same run: 30 s of a
// 44.1 kHz stereo tone as Ogg Vorbis and as MPEG audio at 128 kbit/s.
// Counters: "x_plain", the ratio of the two CPU times; "x_realtime", the
// decode's CPU time over the 30 s it decodes.
#include "engine/core/sound_decoder.h"
#include "engine/core/streams.h"
#include "tests/support/mpeg_audio_fixture.h"
#include "tests/support/ogg_vorbis_fixture.h"
#include "tests/support/wave_writer.h"

#include "bench/cpu_ratio.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kRate = 44100;
constexpr int kSeconds = 30;

const std::vector<int16_t>& Tone() {
  static const std::vector<int16_t> samples = ToneSamples(kRate * kSeconds, 2, kRate, 440.0);
  return samples;
}

size_t ThroughDecoder(const std::string& bytes) {
  MemoryStream* stream = OpenMemoryStream(bytes.data(), bytes.size());
  SoundDecoder decoder;
  size_t size = 0;
  if (OpenSoundDecoder(*GetMemoryStreamOps(), stream, &decoder) == 0) {
    uint8_t* pcm = nullptr;
    WAVEFORMATEX format{};
    if (DecodeWholeSound(&decoder, &pcm, &size, &format) == 0) std::free(pcm);
    CloseSoundDecoder(&decoder);
  }
  CloseMemoryStream(stream);
  return size;
}

struct Bytes {
  const std::string* bytes;
  size_t at;
};

size_t PlainOgg(const std::string& bytes) {
  Bytes source{&bytes, 0};
  const ov_callbacks callbacks{
      [](void* to, size_t size, size_t count, void* s) -> size_t {
        auto* b = static_cast<Bytes*>(s);
        const size_t n = std::min(size * count, b->bytes->size() - b->at) / size;
        std::memcpy(to, b->bytes->data() + b->at, n * size);
        b->at += n * size;
        return n;
      },
      [](void* s, ogg_int64_t offset, int origin) -> int {
        auto* b = static_cast<Bytes*>(s);
        const auto base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? b->at : b->bytes->size();
        b->at = static_cast<size_t>(static_cast<ogg_int64_t>(base) + offset);
        return 0;
      },
      nullptr, [](void* s) -> long { return static_cast<long>(static_cast<Bytes*>(s)->at); }};
  OggVorbis_File file;
  if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0) return 0;
  // Into one block of the whole PCM, as a load keeps it.
  std::vector<char> pcm(static_cast<size_t>(ov_pcm_total(&file, -1)) * 4 + 4096);
  size_t total = 0;
  int section = 0;
  for (long got; (got = ov_read(&file, pcm.data() + total, 4096, 0, 2, 1, &section)) > 0;)
    total += static_cast<size_t>(got);
  ov_clear(&file);
  return total;
}

// The test support's plain libmpg123 decode: all bytes fed at once, read
// into one growing block.
size_t PlainMpg123(const std::string& bytes) { return ReferenceMpegDecode(bytes, 2, kRate).size() * 2; }

void Compare(benchmark::State& state, const std::string& bytes, size_t (*plain)(const std::string&)) {
  if (ThroughDecoder(bytes) != plain(bytes)) state.SkipWithError("the decodes differ in length");
  TimeAgainstPlain(
      state, [&] { return ThroughDecoder(bytes); }, [&] { return plain(bytes); }, "x_plain", kSeconds);
}

void BM_DecodeWholeOggVorbis30s(benchmark::State& state) {
  static const std::string ogg = EncodeOggVorbis(Tone(), 2, kRate, 0.4f);
  Compare(state, ogg, PlainOgg);
}
BENCHMARK(BM_DecodeWholeOggVorbis30s)->Unit(benchmark::kMillisecond);

void BM_DecodeWholeMpegAudio30s(benchmark::State& state) {
  static const std::string mp3 = EncodeMpegAudio(Tone(), 2, kRate, {.kbps = 128});
  Compare(state, mp3, PlainMpg123);
}
BENCHMARK(BM_DecodeWholeMpegAudio30s)->Unit(benchmark::kMillisecond);

}  // namespace
