// The sound manager over a started sound device on the headless output: a
// game state with sound rows in its system database, their files in the
// data folder of a temporary game folder, a fake clock that the test runs
// game frame by game frame, and the volumes each frame was heard at, read
// back from the kept output.
#pragma once

#include "game/data/sound/sound_manager.h"
#include "tests/support/environment/fake_clock.h"
#include "tests/support/environment/log_folder.h"
#include "tests/support/environment/scoped_environment.h"
#include "tests/support/game_state/game_state_fixture.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A sound row: the file name (in the data folder), volume, speed and the
// fourth content (loop point, or an SE's release-after-play value).
struct SoundRowFixture {
  std::string file;
  int32_t volume = 0, speed = 0, extra = 0;
};

// Per game frame the volume (0-255, -1 when the level matches none) heard
// on the left and on the right.
using HeardVolumes = std::pair<int32_t, int32_t>;

class SoundManagerTest : public GameState {
protected:
  static constexpr int16_t kLevel = 16000;         // of the fixtures' constant samples
  static constexpr uint64_t kFramesPerTick = 735;  // output frames in 1/60 s

  void SetUp() override;
  void TearDown() override;

  // The rows of kind (0 BGM, 1 BGS, 2 SE): system database type kind + 1.
  void SetRows(int32_t kind, const std::vector<SoundRowFixture>& rows);
  // Writes a file into the data folder.
  void PutFile(const std::string& name, const std::string& bytes) const;
  // A 44.1 kHz stereo WAVE of ms milliseconds holding kLevel on the left,
  // the right or both channels.
  static std::string ConstantWave(int ms, bool left, bool right);

  // One game frame: UpdateSound, then the output runs 1/60 s. The volumes
  // heard in the middle of that 1/60 s.
  HeardVolumes Frame();
  std::vector<HeardVolumes> Frames(int count);
  // The volume that makes a kLevel sample come out at this level; -1 when
  // none does.
  static int32_t VolumeOfLevel(int32_t level);
  // Runs count game frames; the largest sample magnitude heard in them.
  int32_t LoudestOver(int count);
  // The first frame of the list heard on the left (-1 none) and how many
  // were.
  static std::pair<int, int> HeardOnTheLeft(const std::vector<HeardVolumes>& frames);

  int32_t Cached(int32_t kind, int32_t number);

  const ScopedEnvironment driver_{"SDL_AUDIODRIVER", "dummy"};
  LogFolder log_;
  FakeClock clock_;
  uint64_t frame_ = 0;
};
