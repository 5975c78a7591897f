// A started sound device on the headless output, a fake clock from 0 and
// the log in a temporary folder; the device ended afterwards.
#pragma once

#include "engine/core/library/log.h"
#include "engine/core/sound/sound_device.h"
#include "platform/sjis.h"
#include "platform/sound/sound_mixer.h"
#include "platform/sound/sound_output.h"
#include "tests/support/environment/fake_clock.h"
#include "tests/support/environment/log_folder.h"
#include "tests/support/environment/scoped_environment.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

class SoundDeviceTest : public testing::Test {
protected:
  void SetUp() override {
    CreateLogFile();
    ASSERT_EQ(InitSoundSystem(), 0);
    ASSERT_TRUE(SoundOutputIsHeadless());
  }
  void TearDown() override { EndSoundSystem(); }

  // The log with its line ends as LF holds the text.
  bool Logged(const char* utf8) const {
    std::string log = log_.Read();
    for (size_t at; (at = log.find("\r\n")) != std::string::npos;) log.erase(at, 1);
    return log.find(Utf8ToSjis(utf8)) != std::string::npos;
  }

  // Runs the clock until the output has mixed `frame` frames since the start.
  void RunToFrame(uint64_t frame) {
    const uint64_t us = (frame * 1000000 + kMixRate - 1) / kMixRate;
    clock_.AdvanceUs(us - clock_.NowUs());
    frame_ = frame;
  }
  void Run(uint64_t frames) { RunToFrame(frame_ + frames); }
  uint64_t Frame() const { return frame_; }

  // The left channel of the kept output, frames [from, to).
  static std::vector<int16_t> KeptLeft(uint64_t from, uint64_t to) {
    const KeptSound kept = KeptSoundOutput();
    std::vector<int16_t> left;
    for (uint64_t f = from; f < to && (f - kept.firstFrame) * 2 < kept.samples.size(); ++f)
      left.push_back(kept.samples[(f - kept.firstFrame) * 2]);
    return left;
  }

  const ScopedEnvironment driver_{"SDL_AUDIODRIVER", "dummy"};
  LogFolder log_;
  FakeClock clock_;
  uint64_t frame_ = 0;
};
