// Mixing one second of output (44.1 kHz stereo 16-bit) from 16 looping
// voices of 44.1 kHz stereo 16-bit noise, each at its own volume, four of
// them played at other frequencies, asked for in the device's requests of
// 1024 frames. Counters: "x_budget", the CPU time of that second over the
// second it lasts; "x_plain", the CPU time over that of a plain loop that
// sums the same samples with the same gains and the same interpolation
// (checked to give the same output before anything is timed).
#include "bench/ratio_timing.h"
#include "platform/sound/sound_mixer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kVoices = 16;
constexpr int kSecond = kMixRate;
constexpr int kRequest = 1024;

struct Voices {
  std::vector<std::shared_ptr<SampleStore>> stores;
  std::vector<MixVoice> start;  // every run starts from these
};

const Voices& TheVoices() {
  static const Voices voices = [] {
    Voices v;
    uint32_t seed = 12345;
    for (int i = 0; i < kVoices; ++i) {
      auto store = std::make_shared<SampleStore>(size_t{kSecond} * 4);
      for (int16_t& word : store->words) {
        seed = seed * 1664525u + 1013904223u;
        word = static_cast<int16_t>(static_cast<int32_t>(seed >> 16) % 16000 - 8000);
      }
      MixVoice voice;
      voice.samples = store;
      voice.frames = kSecond;
      voice.gain = GainOfVolume(-150 * i);
      static constexpr uint32_t kOtherRates[] = {22050, 32000, 48000, 66150};
      voice.step = StepOfRate(i % 4 == 3 ? kOtherRates[i / 4] : 44100);
      voice.playing = true;
      voice.looping = true;
      v.stores.push_back(store);
      v.start.push_back(voice);
    }
    return v;
  }();
  return voices;
}

void OurSecond(std::vector<int16_t>& out) {
  std::vector<MixVoice> voices = TheVoices().start;
  SoundMixer mixer;
  std::lock_guard lock(mixer.Mutex());
  for (MixVoice& voice : voices) mixer.Attach(&voice);
  for (int at = 0; at < kSecond; at += kRequest) {
    mixer.Mix(out.data() + 2 * at, std::min(kRequest, kSecond - at));
  }
}

// Every voice read the same way, one frame a step, then clipped.
void PlainSecond(std::vector<int16_t>& out) {
  static std::vector<int32_t> sum(size_t{kSecond} * 2);
  std::fill(sum.begin(), sum.end(), 0);
  for (const MixVoice& voice : TheVoices().start) {
    const int16_t* s = voice.samples->Words();
    const uint64_t end = uint64_t{voice.frames} << 32;
    uint64_t position = 0;
    for (int f = 0; f < kSecond; ++f) {
      const uint32_t i = static_cast<uint32_t>(position >> 32);
      const uint32_t next = i + 1 < voice.frames ? i + 1 : 0;
      const int32_t fraction = static_cast<int32_t>((position >> 17) & 0x7FFF);
      for (int c = 0; c < 2; ++c) {
        const int32_t a = s[2 * i + c], b = s[2 * next + c];
        const int32_t sample = a + (((b - a) * fraction) >> 15);
        sum[2 * f + c] += (sample * voice.gain + 0x8000) >> 16;
      }
      position += voice.step;
      if (position >= end) position -= end;
    }
  }
  for (size_t k = 0; k < sum.size(); ++k) out[k] = static_cast<int16_t>(std::clamp(sum[k], -32768, 32767));
}

// The least CPU seconds of one call over a few rounds.
template <class F>
double BestCpuSeconds(F f) {
  double best = 1e300;
  for (int round = 0; round < 7; ++round) {
    const double start = ThreadCpuSeconds();
    f();
    benchmark::ClobberMemory();
    best = std::min(best, ThreadCpuSeconds() - start);
  }
  return best;
}

void BM_MixSixteenVoicesOneSecond(benchmark::State& state) {
  std::vector<int16_t> ours(size_t{kSecond} * 2), plain(size_t{kSecond} * 2);
  OurSecond(ours);
  PlainSecond(plain);
  if (ours != plain) {
    state.SkipWithError("the mixer and the plain loop differ");
    return;
  }
  const double oursSeconds = BestCpuSeconds([&] { OurSecond(ours); });
  const double plainSeconds = BestCpuSeconds([&] { PlainSecond(plain); });
  for (auto _ : state) {
    OurSecond(ours);
    benchmark::ClobberMemory();
  }
  state.counters["x_budget"] = oursSeconds / 1.0;
  state.counters["x_plain"] = oursSeconds / plainSeconds;
}

BENCHMARK(BM_MixSixteenVoicesOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace
