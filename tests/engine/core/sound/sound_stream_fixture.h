// Stream sounds on the headless output: the message pump refills them (the
// library runs windowless, so each ProcessMessage does its background
// work), and the kept output is compared with the PCM they should give.
#pragma once

#include "engine/core/library/system_record.h"
#include "engine/core/sound/sound_operations.h"
#include "engine/core/sound/sound_stream.h"
#include "engine/core/window/message_pump.h"
#include "tests/engine/core/sound/sound_device_fixture.h"
#include "tests/support/media/wave_writer.h"

#include <algorithm>

class StreamSoundTest : public SoundDeviceTest {
protected:
  static constexpr uint64_t kPumpFrames = 750;  // the pump's 17 ms

  void SetUp() override {
    SoundDeviceTest::SetUp();
    savedNoWindow_ = GetSystemRecord().windowSettings.noWindow;
    GetSystemRecord().windowSettings.noWindow = 1;
  }
  void TearDown() override {
    SoundDeviceTest::TearDown();
    GetSystemRecord().windowSettings.noWindow = savedNoWindow_;
  }

  // Mono 16-bit noise from a seed: every stretch of it is its own, so a
  // sample out of place shows.
  static std::vector<int16_t> Noise(int frames, uint32_t seed) {
    std::vector<int16_t> samples(static_cast<size_t>(frames));
    uint32_t x = seed * 2654435761u + 1;
    for (int16_t& s : samples) {
      x = x * 1103515245u + 12345u;
      s = static_cast<int16_t>(static_cast<int>((x >> 16) & 0x7FFF) - 16384);
    }
    return samples;
  }
  static std::string MonoWave(const std::vector<int16_t>& samples, uint32_t rate = 44100) {
    return WaveFile(PcmFormatChunkBody(1, rate, 16, true), Pcm16Bytes(samples));
  }
  static std::vector<int16_t> Silence(size_t frames) { return std::vector<int16_t>(frames, 0); }
  static std::vector<int16_t> Joined(std::initializer_list<std::vector<int16_t>> parts) {
    std::vector<int16_t> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  }
  static std::vector<int16_t> Slice(const std::vector<int16_t>& samples, size_t from, size_t to) {
    return std::vector<int16_t>(samples.begin() + static_cast<long>(from), samples.begin() + static_cast<long>(to));
  }

  // A file loaded with a load type (restored to 0 afterwards).
  static int LoadAs(int loadType, const std::string& file, int shareHandle = -1) {
    SelectSoundLoadType(loadType);
    const int handle = LoadSoundFile(file.data(), file.size(), 1, shareHandle);
    SelectSoundLoadType(0);
    return handle;
  }
  static int LoadStream(const std::string& file, int shareHandle = -1) { return LoadAs(2, file, shareHandle); }

  // Runs the output on by frames, pumping every `step` frames.
  void RunPumping(uint64_t frames, uint64_t step = kPumpFrames) {
    const uint64_t end = Frame() + frames;
    while (Frame() < end) {
      Run(std::min(step, end - Frame()));
      ProcessMessage();
    }
  }

  int savedNoWindow_ = 0;
};
