// The MIDI player's start beside the game and its first note, on an output
// that takes its frames in real time as a sound device does (SDL's disk
// driver, writing to /dev/null):
// - BM_FirstMidiNote: SetMidiDevice as the start-up calls it and the demo's
//   tune registered; then frames of 16.7 ms, the first asking for the tune
//   at once, every one setting the master volume as the sound manager's
//   fade does, until the synthesiser has played the tune for half a second.
//   Counters: device_ms, what SetMidiDevice takes (the start waits for it);
//   ready_ms, from then until the synthesiser is there (the waiter's wait
//   starts its load at once); frame_ms, the
//   longest any frame's MIDI calls took, and x_frame, that against the
//   16.7 ms of a 60 Hz frame (under 1: the first note stalls no frame by a
//   frame's time).
#include "game/data/sound/midi_player.h"
#include "platform/sound/midi_player.h"
#include "platform/sound/sound_output.h"
#include "tools/demo_game/demo_sounds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string DemoTune() {
  for (const auto& [name, bytes] : DemoSounds()) {
    if (name.ends_with(".mid")) return bytes;
  }
  return {};
}

void BM_FirstMidiNote(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  const std::string tune = DemoTune();
  constexpr auto kFrame = std::chrono::microseconds(16667);
  for (auto _ : state) {
    if (!OpenSoundOutput() || SoundOutputIsHeadless()) {
      state.SkipWithError("no real-time sound output");
      break;
    }
    const Clock::time_point begin = Clock::now();
    if (SetMidiDevice(-1, 0) != 0) {
      state.SkipWithError("the MIDI player did not start");
      CloseSoundOutput();
      break;
    }
    const double deviceMs = MsSince(begin);
    std::atomic<double> readyMs{-1};
    std::thread waiter([&] {
      WaitForMidiSynthesiser();
      readyMs = MsSince(begin);
    });
    LoadMidiIntoList(tune.data(), static_cast<int32_t>(tune.size()), 1, 2);
    double longest = 0;
    Clock::time_point frame = Clock::now();
    for (int n = 1; n <= 600; ++n) {
      const Clock::time_point calls = Clock::now();
      if (n == 1) PlayMidi(1, 2, 0);
      SetMidiMasterVolume(std::min(0, -2500 + 100 * n));
      longest = std::max(longest, MsSince(calls));
      if (readyMs >= 0 && MsSince(begin) > readyMs + 500) break;
      frame += kFrame;
      std::this_thread::sleep_until(frame);
    }
    waiter.join();
    StopMidi();
    ReleaseMidiDll();
    CloseSoundOutput();
    state.counters["device_ms"] = deviceMs;
    state.counters["ready_ms"] = readyMs - deviceMs;
    state.counters["frame_ms"] = longest;
    state.counters["x_frame"] = longest / 16.667;
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}
BENCHMARK(BM_FirstMidiNote)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
