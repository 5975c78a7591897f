// Whole sounds decoded as a load decodes them (a memory stream, the sound
// decoder, the whole PCM in one block), and stream sounds played through
// their refills (loaded with load type 2, played once, the clock moved 17 ms
// and the streams refilled until the sound has drained; the headless
// output mixes what the ring plays), against plain loops of the decoding
// libraries alone on the same bytes, timed in the same run: 30 s of a
// 44.1 kHz stereo tone as Ogg Vorbis and as MPEG audio at 128 kbit/s.
// Counters: "x_plain", the ratio of the two CPU times; "x_realtime", the
// decode's CPU time over the 30 s it decodes.
#include "engine/core/api.h"
#include "engine/core/files/streams.h"
#include "engine/core/sound/sound_decoder.h"
#include "engine/core/sound/sound_device.h"
#include "engine/core/sound/sound_operations.h"
#include "engine/core/sound/sound_stream.h"
#include "tests/support/environment/fake_clock.h"
#include "tests/support/media/mpeg_audio_fixture.h"
#include "tests/support/media/ogg_vorbis_fixture.h"
#include "tests/support/media/wave_writer.h"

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

// The headless device on a clock of the benchmark's own, started once.
FakeClock& StreamClock() {
  static FakeClock* clock = [] {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto* made = new FakeClock;
    InitSoundSystem();
    return made;
  }();
  return *clock;
}

// Plays the bytes as a stream sound to its end: the PCM bytes its sources
// gave (the position it reached, in bytes).
size_t ThroughStreamRefills(const std::string& bytes) {
  FakeClock& clock = StreamClock();
  SelectSoundLoadType(2);
  const int sound = LoadSoundFile(bytes.data(), bytes.size(), 1, -1);
  SelectSoundLoadType(0);
  if (sound < 0) return 0;
  PlaySoundHandle(sound, kPlayOnceBack, 1);
  while (IsSoundPlaying(sound) == 1) {
    clock.AdvanceMs(17);
    StepStreamSounds();
  }
  const size_t made = static_cast<size_t>(FindSound(sound)->s.played);
  DeleteSound(sound);
  return made;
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

// Through the refills the played bytes run on past the data with the
// silence of the drain: at least the PCM, less than a second more.
void CompareStream(benchmark::State& state, const std::string& bytes, size_t (*plain)(const std::string&)) {
  const size_t streamed = ThroughStreamRefills(bytes), pcm = plain(bytes);
  if (streamed < pcm || streamed > pcm + kRate * 4) state.SkipWithError("the stream played another length");
  TimeAgainstPlain(
      state, [&] { return ThroughStreamRefills(bytes); }, [&] { return plain(bytes); }, "x_plain", kSeconds);
}

const std::string& Ogg() {
  static const std::string ogg = EncodeOggVorbis(Tone(), 2, kRate, 0.4f);
  return ogg;
}
const std::string& Mp3() {
  static const std::string mp3 = EncodeMpegAudio(Tone(), 2, kRate, {.kbps = 128});
  return mp3;
}

void BM_DecodeWholeOggVorbis30s(benchmark::State& state) { Compare(state, Ogg(), PlainOgg); }
BENCHMARK(BM_DecodeWholeOggVorbis30s)->Unit(benchmark::kMillisecond);

void BM_DecodeWholeMpegAudio30s(benchmark::State& state) { Compare(state, Mp3(), PlainMpg123); }
BENCHMARK(BM_DecodeWholeMpegAudio30s)->Unit(benchmark::kMillisecond);

void BM_StreamOggVorbis30s(benchmark::State& state) { CompareStream(state, Ogg(), PlainOgg); }
BENCHMARK(BM_StreamOggVorbis30s)->Unit(benchmark::kMillisecond);

void BM_StreamMpegAudio30s(benchmark::State& state) { CompareStream(state, Mp3(), PlainMpg123); }
BENCHMARK(BM_StreamMpegAudio30s)->Unit(benchmark::kMillisecond);

// What the refills and the mixing cost beside the decoding: PCM that needs
// none, against one copy of it.
const std::string& Wave() {
  static const std::string wave = WaveFile(PcmFormatChunkBody(2, kRate, 16, true), Pcm16Bytes(Tone()));
  return wave;
}
size_t PlainCopy(const std::string& bytes) {
  std::vector<char> pcm(bytes.size());
  std::memcpy(pcm.data(), bytes.data(), bytes.size());
  benchmark::DoNotOptimize(pcm.data());
  return Tone().size() * 2;
}
void BM_StreamPcmWave30s(benchmark::State& state) { CompareStream(state, Wave(), PlainCopy); }
BENCHMARK(BM_StreamPcmWave30s)->Unit(benchmark::kMillisecond);

}  // namespace
