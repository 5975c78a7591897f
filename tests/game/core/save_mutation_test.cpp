// The save reader fed seeded mutants of a small save, plain and scrambled,
// read into its slot and into the running game: each mutant loads and the
// game goes on, or is refused with the designed message and the running
// game as it was; never a crash, sanitizer report, hang or runaway
// allocation.
#include "tests/game/core/save_fixture.h"

#include "game/core/core_objects.h"
#include "game/data/files/data_scramble.h"
#include "game/data/state/game_values.h"
#include "game/data/state/system_state.h"
#include "tests/support/mutation_run.h"

namespace {

const std::string kSaveData = "Save\\SaveData";

class SaveMutation : public SaveGame {
protected:
  void SetUp() override {
    SaveGame::SetUp();
    const SmallSave save = SaveSmallGameInSlotThree();
    ASSERT_FALSE(HasFailure());
    scrambled_ = save.scrambled;
    plain_ = save.plain;
  }

  // Runs the mutants of the plain file; scrambled wraps each in the key and
  // check bytes of the scrambled save (the damage lands in the records, not
  // in scrambled noise).
  MutationTally Run(uint32_t seed, bool scrambled, bool intoLive) {
    std::string live;
    return RunMutants(plain_, seed,
                      {.prepare =
                           [&](const Mutant& mutant) {
                             std::string file = mutant.bytes;
                             if (scrambled && file.size() >= 20) {
                               file.replace(0, 20, scrambled_.substr(0, 20));
                               file = Scrambled(file);
                             }
                             folder_.Write(SlotFileName(3), file);
                             *TheSaveSlotManager = SaveSlotManager(*TheCommonEventList);
                             TheSystemState->sceneNumber = kSceneGame;
                             TheSystemState->restartFlag = 0;
                             GameDataFailed = false;
                             live = LiveFields();
                           },
                       .read =
                           [&](const Mutant&) {
                             const size_t shown = banner_.Banners().size();
                             const bool loaded = LoadGameSlot(3, intoLive, false, kSaveData);
                             if (loaded) {
                               EXPECT_EQ(TheSystemState->sceneNumber, kSceneGame)
                                   << "an accepted save leaves the game running";
                               EXPECT_FALSE(GameDataFailed);
                               return MutantOutcome::kLoaded;
                             }
                             EXPECT_GT(banner_.Banners().size(), shown) << "a refused save says so";
                             EXPECT_EQ(LiveFields(), live) << "a refused save leaves the running game";
                             return MutantOutcome::kRefused;
                           }});
  }

  std::string plain_, scrambled_;
};

TEST_F(SaveMutation, MutantsOfAPlainAndAScrambledSaveIntoTheSlotAndIntoTheGame) {
  uint32_t seed = 2500;
  for (bool scrambled : {false, true}) {
    for (bool intoLive : {false, true}) {
      SCOPED_TRACE(std::string(scrambled ? "scrambled" : "plain") + (intoLive ? ", into the game" : ", into the slot"));
      const MutationTally tally = Run(seed++, scrambled, intoLive);
      EXPECT_GT(tally.refused, 0);
      EXPECT_EQ(tally.exited, 0);
    }
  }
}

}  // namespace
