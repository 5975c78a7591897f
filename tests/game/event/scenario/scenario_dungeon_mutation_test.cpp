// Seeded mutants of dungeon files, plain and archived: every one loads
// (a dungeon file has no refusal but a missing file) and leaves the dungeon
// within its limits; never a crash, sanitizer report, hang or runaway
// allocation.
#include "game/event/event_objects.h"
#include "game/event/scenario/scenario_dungeon_file.h"
#include "tests/support/game_files/archive_writer.h"
#include "tests/support/game_files/dungeon_file_writer.h"
#include "tests/support/game_files/game_archives.h"
#include "tests/support/game_state/game_state_fixture.h"
#include "tests/support/mutation_run.h"

namespace {

class DungeonMutation : public GameState {
protected:
  void SetUp() override {
    GameState::SetUp();
    // The speaker of the sample's speech lines ("主人公").
    TheScenarioNameMaps->charaNameMap["\x8E\xE5\x90\x6C\x8C\xF6"] = 0;
  }

  // Every mutant loads; what it left must lie within the dungeon's limits.
  static MutantOutcome LoadAndCheck() {
    ScenarioDungeon& dungeon = *TheScenarioDungeon;
    LoadDungeonFile(dungeon, "Mod\\", "d.txt");
    EXPECT_GE(dungeon.width, 0);
    EXPECT_LE(dungeon.width, kScenarioDungeonMaxSide);
    EXPECT_GE(dungeon.height, 0);
    EXPECT_LE(dungeon.height, kScenarioDungeonMaxSide);
    EXPECT_LE(dungeon.grid.size(), static_cast<size_t>(kScenarioDungeonMaxSide));
    for (const auto& column : dungeon.grid) EXPECT_LE(column.size(), static_cast<size_t>(kScenarioDungeonMaxSide));
    EXPECT_EQ(dungeon.eventXs.size(), dungeon.eventYs.size());
    EXPECT_LE(dungeon.events.size(), dungeon.eventXs.size());
    for (const ScenarioEvent& event : dungeon.events) {
      EXPECT_EQ(event.currentCommand, kScenarioNotStarted);
      EXPECT_EQ(event.commandInts.size(), event.commandTexts.size());
    }
    return MutantOutcome::kLoaded;
  }

  void Mutate(const std::string& original, uint32_t seed, bool archived, int mutants) {
    MutationLimits limits;
    limits.mutants = mutants;
    const MutationTally tally =
        RunMutants(original, seed,
                   {.prepare =
                        [&](const Mutant& mutant) {
                          *TheScenarioDungeon = ScenarioDungeon();
                          if (!archived) {
                            folder_.Write("Data/Mod/Dungeon/d.txt", mutant.bytes);
                            return;
                          }
                          ArchiveWriter writer({.version = 3, .keyString = std::string(kGameArchiveKey)});
                          writer.AddFile("Mod\\Dungeon\\d.txt", mutant.bytes, true);
                          folder_.Write("Data.karu", writer.Build());
                        },
                    .read = [](const Mutant&) { return LoadAndCheck(); }},
                   limits);
    EXPECT_EQ(tally.loaded, mutants);
  }
};

TEST_F(DungeonMutation, MutatedSampleDungeonsLoadWithinTheirLimits) {
  Mutate(WriteDungeonFile(SampleDungeonLines()), 5180, false, 300);
  Mutate(HandSpelledDungeonFile(), 5181, false, 100);
}

TEST_F(DungeonMutation, MutatedArchivedDungeonsLoadWithinTheirLimits) {
  SwitchOnGameArchives();
  Mutate(WriteDungeonFile(SampleDungeonLines()), 5182, true, 40);
  SwitchOffGameArchives();
}

}  // namespace
