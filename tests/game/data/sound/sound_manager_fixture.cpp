/*
 * Runs the sound manager against a headless output under a fake clock and turns what is heard back
 * into volumes. Tests write files and database rows, request sounds, then step frames; each step
 * updates the manager, advances the clock one tick and samples the kept output. SetUp must run
 * first, since it opens the sound system and points DataFolder at the temporary folder PutFile
 * fills.
 */
#include "tests/game/data/sound/sound_manager_fixture.h"

#include "engine/core/library/log.h"
#include "engine/core/sound/sound_device.h"
#include "engine/core/sound/sound_operations.h"
#include "game/data/files/game_ini.h"
#include "game/data/records/database.h"
#include "platform/files/path_resolver.h"
#include "platform/sound/sound_mixer.h"
#include "platform/sound/sound_output.h"
#include "tests/support/media/wave_writer.h"

#include <algorithm>
#include <cstdlib>

void SoundManagerTest::SetUp() {
  GameState::SetUp();
  CreateLogFile();
  ASSERT_EQ(InitSoundSystem(), 0);
  ASSERT_TRUE(SoundOutputIsHeadless());
  DataFolder = DiskPathToSjis(folder_.Path()) + "\\Data\\";
  SEandBGM = 3;
  FrameStep = 1;
}

void SoundManagerTest::TearDown() {
  EndSoundSystem();
  GameState::TearDown();
}

void SoundManagerTest::SetRows(int32_t kind, const std::vector<SoundRowFixture>& rows) {
  Database& db = *TheSystemDatabase;
  const size_t type = static_cast<size_t>(kind + 1);
  // Only grows, so rows set for another kind survive; kind 0 uses type 1.
  if (db.contents.size() <= type) db.contents.resize(type + 1);
  if (db.definitions.size() <= type) db.definitions.resize(type + 1);
  DbTypeContents& contents = db.contents[type];
  contents.itemCodes = {2000, 1000, 1001, 1002};
  contents.rows.clear();
  for (const SoundRowFixture& row : rows) {
    DbDataRow data;
    data.texts = {row.file};
    data.numbers = {row.volume, row.speed, row.extra};
    contents.rows.push_back(data);
  }
}

void SoundManagerTest::PutFile(const std::string& name, const std::string& bytes) const {
  folder_.Write("Data/" + name, bytes);
}

std::string SoundManagerTest::ConstantWave(int ms, bool left, bool right) {
  // 200 ms gives 8820 stereo frames; ms must stay below 48696 or the int product overflows.
  const int frames = 44100 * ms / 1000;
  std::vector<int16_t> samples;
  for (int i = 0; i < frames; ++i) {
    samples.push_back(left ? kLevel : 0);
    samples.push_back(right ? kLevel : 0);
  }
  return WaveFile(PcmFormatChunkBody(2, 44100, 16, true), Pcm16Bytes(samples));
}

HeardVolumes SoundManagerTest::Frame() {
  UpdateSound();
  const uint64_t middle = frame_ + kFramesPerTick / 2;
  frame_ += kFramesPerTick;
  // The target time comes from the running total and is rounded up, so rounding never accumulates
  // and the tick's last frame is due.
  clock_.AdvanceUs((frame_ * 1000000 + kMixRate - 1) / kMixRate - clock_.NowUs());
  const KeptSound kept = KeptSoundOutput();
  // Samples interleave left and right, hence the doubling; a middle outside the kept output yields
  // -1 for both.
  if (middle < kept.firstFrame || (middle - kept.firstFrame) * 2 + 1 >= kept.samples.size()) return {-1, -1};
  const size_t at = (middle - kept.firstFrame) * 2;
  return {VolumeOfLevel(kept.samples[at]), VolumeOfLevel(kept.samples[at + 1])};
}

std::vector<HeardVolumes> SoundManagerTest::Frames(int count) {
  std::vector<HeardVolumes> heard;
  for (int i = 0; i < count; ++i) heard.push_back(Frame());
  return heard;
}

// Inverts the mixer's gain by trying each volume with 16-bit fixed-point rounding: a gain of 65536
// gives back kLevel. The lowest match wins, and -1 means no single volume gives this level.
int32_t SoundManagerTest::VolumeOfLevel(int32_t level) {
  for (int32_t volume = 0; volume <= 255; ++volume) {
    const int32_t gain = GainOfVolume(SoundVolumeToHundredthsDb(volume));
    if (((int64_t{kLevel} * gain + 32768) >> 16) == level) return volume;
  }
  return -1;
}

int32_t SoundManagerTest::LoudestOver(int count) {
  const uint64_t from = frame_;
  Frames(count);
  const KeptSound kept = KeptSoundOutput();
  int32_t loudest = 0;
  for (size_t i = 0; i < kept.samples.size(); ++i) {
    if (kept.firstFrame + i / 2 >= from) loudest = std::max(loudest, std::abs(int32_t{kept.samples[i]}));
  }
  return loudest;
}

std::pair<int, int> SoundManagerTest::HeardOnTheLeft(const std::vector<HeardVolumes>& frames) {
  int first = -1, count = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    // Silent frames between heard ones are skipped, not an end: 0, 100, 0, 100 gives {1, 2}.
    if (frames[i].first == 0) continue;
    if (first < 0) first = static_cast<int>(i);
    ++count;
  }
  return {first, count};
}

int32_t SoundManagerTest::Cached(int32_t kind, int32_t number) {
  const auto& cache = TheSoundManager->handleCaches[kind];
  const auto entry = cache.find(number);
  // 0 means no entry, while a refused file's stored -1 comes back unchanged.
  return entry == cache.end() ? 0 : entry->second;
}
