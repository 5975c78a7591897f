#include "tools/demo_game/demo_sounds.h"

#include "tests/support/media/ogg_vorbis_fixture.h"
#include "tests/support/media/smf_writer.h"
#include "tests/support/media/wave_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

constexpr char kThemeFile[] = "BGM\\theme.ogg";
constexpr char kTuneFile[] = "BGM\\tune.mid";
constexpr char kHumFile[] = "BGS\\hum.wav";
constexpr char kDecideFile[] = "SE\\decide.wav";
constexpr char kCursorFile[] = "SE\\cursor.wav";
constexpr char kCancelFile[] = "SE\\cancel.wav";
constexpr char kStepFile[] = "SE\\step.wav";

constexpr uint32_t kThemeRate = 44100, kEffectRate = 22050;

// Adds a tone to mono samples from frame `from` for `frames` frames, with a
// short rise and fall so that it does not click; decay > 0 makes it fade
// away as a struck note does.
void AddTone(std::vector<double>& samples, uint32_t rate, size_t from, size_t frames, double hz, double amplitude,
             double decay = 0) {
  const size_t edge = rate / 200;  // 5 ms
  for (size_t i = 0; i < frames && from + i < samples.size(); ++i) {
    double envelope = std::min({1.0, static_cast<double>(i) / edge, static_cast<double>(frames - i) / edge});
    if (decay > 0) envelope *= std::exp(-decay * static_cast<double>(i) / rate);
    samples[from + i] += amplitude * envelope * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate);
  }
}

std::vector<int16_t> ToPcm(const std::vector<double>& samples, int channels) {
  std::vector<int16_t> pcm;
  for (double sample : samples) {
    for (int c = 0; c < channels; ++c) pcm.push_back(static_cast<int16_t>(std::lround(sample)));
  }
  return pcm;
}

std::string Wave(const std::vector<double>& samples, uint32_t rate) {
  return WaveFile(PcmFormatChunkBody(1, rate, 16, false), Pcm16Bytes(ToPcm(samples, 1)));
}

// A second of A, then A, C sharp, E and the A above, 750 ms each, in stereo.
std::string Theme() {
  std::vector<double> samples(kThemeRate * kDemoThemeMs / 1000, 0.0);
  AddTone(samples, kThemeRate, 0, kThemeRate, kDemoThemeFirstHz, 9000);
  const double phrase[] = {440, 554.37, 659.26, 880};
  const size_t step = kThemeRate * 3 / 4;
  for (size_t i = 0; i < 4; ++i) AddTone(samples, kThemeRate, kThemeRate + i * step, step, phrase[i], 9000);
  return EncodeOggVorbis(ToPcm(samples, 2), 2, kThemeRate, 0.2f);
}

// Two seconds of a low hum that swells and ebbs; whole cycles of every
// part, so its loop has no seam.
std::string Hum() {
  std::vector<double> samples(kEffectRate * 2, 0.0);
  for (size_t i = 0; i < samples.size(); ++i) {
    const double t = static_cast<double>(i) / kEffectRate;
    const double swell = 0.75 + 0.25 * std::sin(2 * std::numbers::pi * 0.5 * t);
    samples[i] =
        5000 * swell *
        (std::sin(2 * std::numbers::pi * kDemoHumHz * t) + 0.3 * std::sin(2 * std::numbers::pi * 1.5 * kDemoHumHz * t));
  }
  return Wave(samples, kEffectRate);
}

std::string Effect(double hz, int ms, double decay) {
  std::vector<double> samples(kEffectRate * static_cast<size_t>(ms) / 1000, 0.0);
  AddTone(samples, kEffectRate, 0, samples.size(), hz, 12000, decay);
  return Wave(samples, kEffectRate);
}

// Four bars at 100 beats a minute: a melody over a bass, piano and strings.
std::string Tune() {
  constexpr uint32_t kQuarter = 480;
  SmfTrack conductor;
  conductor.Tempo(0, 600000).Marker(0, "loop");
  SmfTrack melody;
  melody.Program(0, 0, 0);
  const int notes[] = {72, 76, 79, 76, 74, 77, 81, 77, 72, 76, 79, 84, 83, 79, 74, 71};
  for (uint32_t i = 0; i < 16; ++i) melody.Note(i * kQuarter, kQuarter - 40, 0, notes[i], 96);
  SmfTrack bass;
  bass.Program(0, 1, 48);
  const int roots[] = {48, 53, 48, 55};
  for (uint32_t bar = 0; bar < 4; ++bar) bass.Note(bar * 4 * kQuarter, 4 * kQuarter - 20, 1, roots[bar], 80);
  return SmfFile(1, kQuarter, {conductor, melody, bass.End(16 * kQuarter)});
}

}  // namespace

std::vector<DemoSoundRow> DemoBgmRows() { return {{kThemeFile, 80, 0, kDemoThemeLoopMs}, {kTuneFile, 80, 0, 0}}; }

std::vector<DemoSoundRow> DemoBgsRows() { return {{kHumFile, 60, 0, 0}}; }

std::vector<DemoSoundRow> DemoSeRows() {
  return {{kDecideFile, 0, 0, 0}, {kCursorFile, 70, 0, 0}, {kCancelFile, 0, 0, 0}, {kStepFile, 50, 0, 0}};
}

std::vector<std::pair<std::string, std::string>> DemoSounds() {
  return {{kThemeFile, Theme()},
          {kTuneFile, Tune()},
          {kHumFile, Hum()},
          {kDecideFile, Effect(kDemoDecideHz, 150, 20)},
          {kCursorFile, Effect(1320, 50, 40)},
          {kCancelFile, Effect(660, 120, 20)},
          {kStepFile, Effect(300, 40, 60)}};
}
