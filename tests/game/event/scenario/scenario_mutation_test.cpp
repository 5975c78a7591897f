// Seeded mutants of the files of a scenario folder: list files (of scripts
// and of data files) and data files of every kind, listed and loaded slice
// by slice to the end. Every mutant loads: never a crash, hang or runaway
// allocation, and what it reports names its own file.
#include "game/event/scenario/scenario_loading_texts.h"
#include "tests/game/event/scenario/scenario_loading_fixture.h"
#include "tests/support/mutation_run.h"

#include <filesystem>
#include <optional>

namespace {

// Feeds damaged list and data files to the folder loader and checks that loading still finishes.
// Each test builds one valid file, and RunMutants hands every mutant of it first to a prepare
// step, which resets the state through NextCase and writes the bytes to disk, then to a read step,
// which runs LoadToTheEnd and inspects the manager. The checks read manager_, boxes_ and banners_,
// so they see one mutant's results only if NextCase ran before that mutant's load.
class ScenarioMutation : public ScenarioLoading {
protected:
  // Lists the official folder and loads it to its end; false when the count
  // done does not meet the total within the frames it can take.
  bool LoadToTheEnd() {
    LoadOfficialFolder(manager_, "DataOfficial");
    // The bound turns a load that never reaches its total into a failed expectation instead of an
    // endless loop. With nothing listed, done and total are both 0 and the first frame returns
    // true.
    for (int frame = 0; frame < 200; ++frame) {
      if (LoadScenarioSlice(manager_) == manager_.total) return true;
    }
    return false;
  }
  // Fresh recorders and manager for a case, outside the watched read.
  void NextCase() {
    // The banner recorder goes first and comes back last, so the two lifetimes stay nested, as
    // they are when the members are destroyed in reverse order of declaration.
    banners_.reset();
    boxes_.reset();
    boxes_.emplace();
    banners_.emplace();
    // Without a new manager, the events and counts of the mutant before would carry over into this
    // one's checks.
    manager_ = ScenarioManager{};
  }

  std::optional<RecordingHooks> boxes_;
  std::optional<RecordingBanner> banners_;
};

TEST_F(ScenarioMutation, ListFiles) {
  ScenarioFolderLayout layout("DataOfficial");
  for (const char* name : {"one.txt", "two.txt", "three.txt"})
    layout.File("Event_Auto", name, ScenarioScript({"条件終了"}));
  layout.File("Home", "h.txt", ScenarioDataFile({{"ホーム名", "家"}}));
  layout.WriteTo(folder_);
  // The starting list already holds text after a name and a tab before one, so mutants also vary
  // these separators.
  const std::string list = ScenarioListFile({"one.txt  the first", "two.txt", "\tthree.txt", "h.txt"});
  const MutationTally tally = RunMutants(list, 900,
                                         {.prepare =
                                              [&](const Mutant& mutant) {
                                                NextCase();
                                                // Both folders get the same bytes, so even the
                                                // undamaged list names files that its folder lacks:
                                                // h.txt here, the three scripts in Home.
                                                folder_.Write("Data/DataOfficial/Event_Auto/list.txt", mutant.bytes);
                                                folder_.Write("Data/DataOfficial/Home/list.txt", mutant.bytes);
                                              },
                                          .read =
                                              [&](const Mutant& mutant) {
                                                EXPECT_TRUE(LoadToTheEnd());
                                                // An event needs at least one byte of list text to
                                                // name it, so more events than bytes would mean
                                                // runaway listing.
                                                EXPECT_LE(manager_.autoOfficialEvents.size(), mutant.bytes.size());
                                                for (const ScenarioEvent& event : manager_.autoOfficialEvents) {
                                                  EXPECT_EQ(event.fileName.rfind("DataOfficial\\Event_Auto\\", 0), 0u)
                                                      << event.fileName;
                                                }
                                                return MutantOutcome::kLoaded;
                                              }});
  // Every mutant of the default limit must have come back as loaded.
  EXPECT_EQ(tally.loaded, MutationLimits{}.mutants);
}

TEST_F(ScenarioMutation, DataFilesOfEveryKind) {
  // These three tables run parallel and are indexed by kind, so a new kind needs an entry in each.
  const char* const headers[] = {"キャラ名", "キャラ名", "サークル名", "ホーム名", "位置名", "コマンド名"};
  const char* const captions[] = {"CharaName", "CharaName", "CharaName", "CharaName", "EvPosition", "Training"};
  const int32_t types[] = {0, 11, 12, 13, 19, 8};
  uint32_t seed = 910;
  for (int kind = 0; kind < kScenarioDataKindCount; ++kind) {
    SCOPED_TRACE(kind);
    const std::string subfolder = ScenarioDataSubfolder(kind);
    const std::string path = "DataOfficial\\" + subfolder + "\\d.txt";
    // The rows mix a placeholder name, empty cells, a row with too many cells, a 600-byte name and
    // ソ, whose second Shift-JIS byte is a backslash.
    const std::string file = ScenarioDataFile({{"ここに指定名！", "前"},
                                               {headers[kind], "名前", "1", "2"},
                                               {"年齢", "17", "", "", "x"},
                                               {"", "空"},
                                               {"ここに指定名！"},
                                               {headers[kind], std::string(600, 'n')},
                                               {"a b\tc", "表示", "ソ"}}) +
                             "#" + Sjis("注釈") + ",,,end\r\n";
    // A list left from the previous kind would be loaded too, and its entry could take place 0 of
    // the queue checked below.
    std::filesystem::remove_all(folder_.PathOf("Data"));  // the kind before
    folder_.Write("Data/DataOfficial/" + subfolder + "/list.txt", "d.txt\r\n");
    const MutationTally tally =
        RunMutants(file, seed++,
                   {.prepare =
                        [&](const Mutant& mutant) {
                          NextCase();
                          folder_.Write("Data/DataOfficial/" + subfolder + "/d.txt", mutant.bytes);
                        },
                    .read =
                        [&](const Mutant&) {
                          EXPECT_TRUE(LoadToTheEnd());
                          for (const RecordedMessageBox& box : boxes_->MessageBoxes())
                            EXPECT_EQ(box.caption, captions[kind]);
                          for (const ErrorBannerLayout& banner : banners_->Banners()) EXPECT_EQ(banner.lines[0], path);
                          // Only d.txt is mutated, not its list, so entry 0 must exist however
                          // damaged the data is.
                          EXPECT_EQ(manager_.dataFileQueue.at(0).variableDbType, types[kind]);
                          return MutantOutcome::kLoaded;
                        }});
    EXPECT_EQ(tally.loaded, MutationLimits{}.mutants);
  }
}

}  // namespace
