// MPEG audio to PCM through the compression manager stand-in, as a sound
// decoder converts it (2048 source bytes at a time into 4/3 of a second of
// output), against a plain libmpg123 decode of the same bytes fed at once,
// timed in the same run: 30 s of a 44.1 kHz stereo tone at 128 kbit/s.
// Counters: "x_plain_mpg123", the ratio of the two times; "x_realtime", the
// conversion's CPU time over the 30 s it decodes.
#include "platform/sound/acm.h"
#include "tests/support/media/mpeg_audio_fixture.h"
#include "tests/support/media/wave_writer.h"

#include "bench/cpu_ratio.h"

#include <benchmark/benchmark.h>
#include <mpg123.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kRate = 44100;
constexpr int kSeconds = 30;

const std::string& Mp3() {
  static const std::string bytes =
      EncodeMpegAudio(ToneSamples(kRate * kSeconds, 2, kRate, 440.0), 2, kRate, {.kbps = 128});
  return bytes;
}

size_t ThroughAcm(const std::string& bytes) {
  WAVEFORMATEX source{};
  source.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
  source.nChannels = 2;
  source.nSamplesPerSec = kRate;
  source.nBlockAlign = 1;
  WAVEFORMATEX output{};
  output.wFormatTag = WAVE_FORMAT_PCM;
  acmFormatSuggest(nullptr, &source, &output, sizeof output, ACM_FORMATSUGGESTF_WFORMATTAG);
  HACMSTREAM stream = nullptr;
  if (acmStreamOpen(&stream, nullptr, &source, &output, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME)) return 0;
  std::vector<uint8_t> data(bytes.begin(), bytes.end());
  std::vector<uint8_t> pcm(4 * output.nAvgBytesPerSec / 3);
  size_t at = 0, total = 0;
  while (at < data.size()) {
    ACMSTREAMHEADER header{};
    header.cbStruct = sizeof header;
    header.pbSrc = data.data() + at;
    header.cbSrcLength = static_cast<DWORD>(std::min<size_t>(2048, data.size() - at));
    header.pbDst = pcm.data();
    header.cbDstLength = static_cast<DWORD>(pcm.size());
    acmStreamPrepareHeader(stream, &header, 0);
    acmStreamConvert(stream, &header, ACM_STREAMCONVERTF_BLOCKALIGN);
    acmStreamUnprepareHeader(stream, &header, 0);
    if (!header.cbDstLengthUsed) break;
    at += header.cbSrcLengthUsed;
    total += header.cbDstLengthUsed;
  }
  acmStreamClose(stream, 0);
  return total;
}

size_t PlainMpg123(const std::string& bytes) {
  mpg123_handle* decoder = mpg123_new(nullptr, nullptr);
  mpg123_param(decoder, MPG123_FLAGS, MPG123_QUIET | MPG123_IGNORE_INFOFRAME | MPG123_NO_READAHEAD, 0);
  mpg123_open_feed(decoder);
  mpg123_feed(decoder, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  std::vector<unsigned char> pcm(65536);
  size_t total = 0;
  for (;;) {
    size_t got = 0;
    const int result = mpg123_read(decoder, pcm.data(), pcm.size(), &got);
    total += got;
    if (result != MPG123_OK && result != MPG123_NEW_FORMAT) break;
  }
  mpg123_delete(decoder);
  return total;
}

void BM_AcmMpegAudio30s(benchmark::State& state) {
  const std::string& bytes = Mp3();
  if (ThroughAcm(bytes) != PlainMpg123(bytes)) state.SkipWithError("the decodes differ in length");
  TimeAgainstPlain(
      state, [&] { return ThroughAcm(bytes); }, [&] { return PlainMpg123(bytes); }, "x_plain_mpg123", kSeconds);
}
BENCHMARK(BM_AcmMpegAudio30s)->Unit(benchmark::kMillisecond);

}  // namespace
