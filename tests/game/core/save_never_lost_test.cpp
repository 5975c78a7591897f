// A save is never lost: a save of slot 3 and of a named slot 0 stopped by a
// full disk or a killed writer after every byte of the file, and at every
// step around the rename, leaves the old save or (once renamed) the new one,
// and that file loads whole; SaveGameSlot says false where it returns; a
// temporary file left behind is ignored and replaced by the next save.
#include "tests/game/core/save_fixture.h"

#include "engine/core/library/log.h"
#include "game/core/core_objects.h"
#include "game/core/replay_log.h"
#include "platform/files/files.h"
#include "tests/support/environment/log_folder.h"
#include "tests/support/environment/stopping_file_steps.h"

#include <optional>
#include <vector>

namespace {

class SaveNeverLost : public SaveGame {
protected:
  void SetUp() override {
    SaveGame::SetUp();
    CreateLogFile();
    ShrinkLiveGame();
  }

  // Saves the live game under the plan, the replay log kept as it was (the
  // writer appends a marker to it), so every attempt writes the same bytes.
  std::optional<bool> SaveUnder(int32_t slot, const std::string& name, const StopPlan& stopPlan) {
    const ReplayLog log = *TheReplayLog;
    std::optional<bool> result;
    {
      StoppingFileSteps stopping(stopPlan);
      try {
        result = SaveGameSlot(slot, true, name);
      } catch (const Killed&) {
        FlushPathCache();
      }
    }
    *TheReplayLog = log;
    return result;
  }

  // Whether the file of the slot loads whole and holds the value it was
  // saved with in variable 2000007.
  int32_t LoadedValue(int32_t slot, const std::string& name) {
    *TheSaveSlotManager = SaveSlotManager(*TheCommonEventList);
    if (!LoadGameSlot(slot, false, false, name)) return -1;
    return ReadSlotIntVariable(slot, 2000007, name);
  }

  LogFolder log_;
};

TEST_F(SaveNeverLost, AStoppedSaveLeavesTheOldFileOrTheNewOneWholeAndLoadable) {
  struct Target {
    int32_t slot;
    std::string name, onDisk;
  };
  for (const Target& target : {Target{3, "Save\\SaveData", "Save/SaveData03.sav"}, Target{0, "Named", "Named"}}) {
    SCOPED_TRACE(target.onDisk);
    ShapeLiveGame(5);
    ASSERT_TRUE(SaveUnder(target.slot, target.name, {}).value_or(false));
    const std::string oldFile = folder_.Read(target.onDisk);
    ShapeLiveGame(9);
    ASSERT_TRUE(SaveUnder(target.slot, target.name, {}).value_or(false));
    const std::string newFile = folder_.Read(target.onDisk);
    ASSERT_NE(oldFile, newFile);
    const std::string temporary = target.onDisk + ".tmp";

    bool oldLoads = false, newLoads = false, leftoverIgnored = false;
    for (const StopCase& c : EveryStopOfAWrite(static_cast<int64_t>(newFile.size()))) {
      SCOPED_TRACE(c.what);
      folder_.Write(target.onDisk, oldFile);
      const std::optional<bool> result = SaveUnder(target.slot, target.name, c.plan);
      const bool killed = !result.has_value();
      ASSERT_EQ(killed, c.plan.stop == Stop::kKill);
      ASSERT_EQ(folder_.Read(target.onDisk), c.newInPlace ? newFile : oldFile);
      if (!killed) {
        EXPECT_EQ(*result, c.newInPlace);
        EXPECT_FALSE(folder_.Exists(temporary));
      }
      // Each file that stays loads whole: the bytes are one of the two.
      bool& loaded = c.newInPlace ? newLoads : oldLoads;
      if (!loaded) {
        EXPECT_EQ(LoadedValue(target.slot, target.name), c.newInPlace ? 9 : 5);
        loaded = true;
      }
      if (killed && !c.newInPlace) {
        // What the killed writer left is ignored by a load and replaced by
        // the next save.
        if (!leftoverIgnored && folder_.Exists(temporary)) {
          EXPECT_EQ(LoadedValue(target.slot, target.name), 5);
          leftoverIgnored = true;
        }
        ASSERT_TRUE(SaveUnder(target.slot, target.name, {}).value_or(false));
        EXPECT_EQ(folder_.Read(target.onDisk), newFile);
        EXPECT_FALSE(folder_.Exists(temporary));
      }
    }
    EXPECT_TRUE(oldLoads && newLoads && leftoverIgnored);
    // A named save is written under its name alone.
    EXPECT_FALSE(folder_.Exists("Named00.sav"));
    EXPECT_FALSE(folder_.Exists("Save/Named00.sav"));
  }
  EXPECT_NE(log_.Read().find("the disk may be full"), std::string::npos);
  EXPECT_NE(log_.Read().find("Save: slot 3 (Save\\SaveData) was not written"), std::string::npos);
}

}  // namespace
