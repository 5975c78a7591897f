// The never-lost write: stopped by a full disk or a killed process after
// every byte of a small file, and at every step around the rename, the old
// file or the new one is there whole; a failure says false, logs why and
// leaves no temporary file; a temporary file a kill left is replaced by the
// next write.
#include "game/data/files/file_replace.h"
#include "engine/core/library/log.h"
#include "platform/files/files.h"
#include "platform/kernel/kernel.h"
#include "tests/support/environment/log_folder.h"
#include "tests/support/environment/stopping_file_steps.h"
#include "tests/support/game_state/game_state_fixture.h"

#include <string>
#include <vector>

namespace {

constexpr char kTarget[] = "Save\\SaveData03.sav";
constexpr char kTargetOnDisk[] = "Save/SaveData03.sav";
constexpr char kTemporaryOnDisk[] = "Save/SaveData03.sav.tmp";
const std::string kOld = "the old save, whole";
const std::string kNew = std::string("the new save\0with a zero byte", 29);

class FileReplace : public GameState {
protected:
  void SetUp() override {
    GameState::SetUp();
    CreateLogFile();
    folder_.Write(kTargetOnDisk, kOld);
  }

  // Writes kNew under the plan; whether it said true, or was killed.
  std::optional<bool> WriteUnder(const StopPlan& stopPlan) {
    StoppingFileSteps stopping(stopPlan);
    try {
      return ReplaceFileWhole(kTarget, kNew);
    } catch (const Killed&) {
      FlushPathCache();
      return std::nullopt;
    }
  }

  LogFolder log_;
};

TEST_F(FileReplace, StoppedAnywhereTheOldFileOrTheNewOneIsWhole) {
  for (const StopCase& c : EveryStopOfAWrite(static_cast<int64_t>(kNew.size()))) {
    SCOPED_TRACE(c.what);
    folder_.Write(kTargetOnDisk, kOld);
    const size_t logged = log_.Read().size();
    const std::optional<bool> result = WriteUnder(c.plan);
    const bool killed = !result.has_value();
    EXPECT_EQ(killed, c.plan.stop == Stop::kKill);
    EXPECT_EQ(folder_.Read(kTargetOnDisk), c.newInPlace ? kNew : kOld);
    if (!killed) {
      EXPECT_EQ(*result, c.newInPlace);
      EXPECT_FALSE(folder_.Exists(kTemporaryOnDisk)) << "a failure leaves no temporary file";
      EXPECT_GT(log_.Read().size(), logged) << "the log says why";
    } else if (!c.newInPlace) {
      // A kill leaves what was written of the temporary file.
      const std::string left = folder_.Read(kTemporaryOnDisk);
      EXPECT_EQ(left, c.plan.afterByte >= 0 ? kNew.substr(0, static_cast<size_t>(c.plan.afterByte)) : kNew);
    }
    // The next write ignores and replaces whatever was left.
    ASSERT_TRUE(ReplaceFileWhole(kTarget, kNew + "!"));
    EXPECT_EQ(folder_.Read(kTargetOnDisk), kNew + "!");
    EXPECT_FALSE(folder_.Exists(kTemporaryOnDisk));
  }
  EXPECT_NE(log_.Read().find("the disk may be full"), std::string::npos);
}

TEST_F(FileReplace, AFailedFirstWriteLeavesNoFileAndAMissingFolderIsRefused) {
  EXPECT_FALSE(WriteUnder({Stop::kFail, 3, ""}).value_or(true));
  ASSERT_TRUE(DeleteFileA(kTarget));
  EXPECT_FALSE(WriteUnder({Stop::kFail, 3, ""}).value_or(true));
  EXPECT_FALSE(folder_.Exists(kTargetOnDisk));
  EXPECT_FALSE(folder_.Exists(kTemporaryOnDisk));

  EXPECT_FALSE(ReplaceFileWhole("Missing\\SaveData01.sav", kNew));
  EXPECT_NE(log_.Read().find("the temporary file cannot be made"), std::string::npos);
  ASSERT_TRUE(ReplaceFileWhole(kTarget, ""));
  EXPECT_TRUE(folder_.Exists(kTargetOnDisk));
  EXPECT_EQ(folder_.Read(kTargetOnDisk), "");
}

}  // namespace
