// Time-sliced loading on the fake clock: each call lasts at least 20 ms and
// at most that plus the one item it began, the count done and the total
// frame by frame, an empty manager sleeping out its 20 ms, a rebuild
// mid-load, and a folder listed again.
#include "tests/game/event/scenario/scenario_loading_fixture.h"

#include <cstdlib>
#include <optional>
#include <ostream>

namespace {

FakeClock* costClock = nullptr;

// What one call of LoadScenarioSlice gave and how long it took.
struct Frame {
  int32_t done;
  int32_t total;
  uint64_t ms;
  bool operator==(const Frame&) const = default;
};
void PrintTo(const Frame& f, std::ostream* os) {
  *os << "{done " << f.done << ", total " << f.total << ", " << f.ms << " ms}";
}

// A data file's header row takes as many milliseconds of the fake clock as
// its field 1 says: the time a person takes to close the box.
int CostlyBox(const char* text, const char*, unsigned) {
  costClock->AdvanceMs(static_cast<uint32_t>(std::atoi(text)));
  return IDOK;
}

class ScenarioSlices : public ScenarioLoading {
protected:
  void SetUp() override {
    ScenarioLoading::SetUp();
    costClock = &clock_;
    PlatformHooks hooks = PlatformHooksSeam.Get();
    hooks.messageBox = CostlyBox;
    costlyBoxes_.emplace(PlatformHooksSeam, hooks);
  }
  void TearDown() override {
    costlyBoxes_.reset();
    costClock = nullptr;
    ScenarioLoading::TearDown();
  }

  // Data files in "Training" that cost these milliseconds each, listed in order.
  void ListCostlyFiles(const std::vector<int>& costs) {
    ScenarioFolderLayout layout("DataOfficial");
    std::vector<std::string> names;
    for (size_t i = 0; i < costs.size(); ++i) {
      names.push_back("f" + std::to_string(i) + ".txt");
      layout.File("Training", names.back(), ScenarioDataFile({{"コマンド名", std::to_string(costs[i])}}));
    }
    layout.ListFile("Training", names);
    layout.WriteTo(folder_);
    LoadOfficialFolder(manager_, "DataOfficial");
  }

  Frame Slice() {
    const uint64_t before = clock_.NowUs();
    const int32_t done = LoadScenarioSlice(manager_);
    return {done, manager_.total, (clock_.NowUs() - before) / 1000};
  }

  std::optional<Seam<PlatformHooks>::Override> costlyBoxes_;
};

TEST_F(ScenarioSlices, EachSliceTwentyMillisecondsPlusAtMostTheItemItBegan) {
  // ms:        0   1   31  36  41  46  65  65
  // items:     0   1   |   2   3   4   5   |  6, then idle to 20
  ListCostlyFiles({1, 30, 5, 5, 5, 19, 0});
  std::vector<Frame> frames;
  for (int i = 0; i < 4; ++i) frames.push_back(Slice());
  EXPECT_EQ(frames, (std::vector<Frame>{{2, 7, 31}, {6, 7, 34}, {7, 7, 20}, {7, 7, 20}}));
  EXPECT_EQ(manager_.compiledCounts[kDataFilesReadCount], 7);
  for (const ScenarioDataFileEntry& entry : manager_.dataFileQueue) {
    EXPECT_EQ(entry.variableDbType, 8);
    EXPECT_EQ(entry.headerSeen, 1);
  }
}

TEST_F(ScenarioSlices, NothingListedSleepsOutItsTwentyMilliseconds) {
  clock_.ResetCounts();
  EXPECT_EQ(Slice(), (Frame{0, 0, 20}));
  EXPECT_EQ(clock_.NowUs() % 1000, 0u);
  EXPECT_EQ(clock_.Sleeps(), 1) << "one sleep for the rest of the slice, no spinning";
  EXPECT_LE(clock_.Reads(), 3);
}

TEST_F(ScenarioSlices, TheSliceEndsOnTheFirstLookAtTheClockPastTwentyMilliseconds) {
  // The clock moved on to just under 20 ms after one item: one more item.
  ListCostlyFiles({19, 1, 1, 1});
  EXPECT_EQ(Slice(), (Frame{2, 4, 20}));
  EXPECT_EQ(Slice(), (Frame{4, 4, 20}));
}

TEST_F(ScenarioSlices, EventsFirstThenDataFiles) {
  ScenarioFolderLayout("DataOfficial")
      .File("Event_Auto", "a.txt", ScenarioScript({"条件終了"}))
      .File("Event_Free", "f.txt", ScenarioScript({"条件終了"}))
      .WriteTo(folder_);
  ScenarioFolderLayout("Extra").File("Event_Auto", "x.txt", ScenarioScript({"条件終了"})).WriteTo(folder_);
  ListCostlyFiles({25});
  LoadOfficialFolder(manager_, "Extra");
  // Extra has no data files; the count of data files read starts again.
  EXPECT_EQ(Slice(), (Frame{4, 4, 25}));
  EXPECT_EQ(manager_.compiledCounts, (std::array<int32_t, 5>{1, 1, 1, 0, 1}));
}

// A banner takes 25 ms of the fake clock: the time a person takes to read it.
void CostlyBanner(const ErrorBannerLayout&) { costClock->AdvanceMs(25); }

TEST_F(ScenarioSlices, ARebuildMidLoadEndsTheLoadWithoutReadingPastTheLists) {
  const Seam<ErrorBannerShow>::Override banners(ErrorBannerSeam, {.showErrorBanner = CostlyBanner});
  // Three listed scripts that do not exist: each compile shows its banner.
  ScenarioFolderLayout("DataOfficial").ListFile("Event_Auto", {"a.txt", "b.txt", "c.txt"}).WriteTo(folder_);
  ListCostlyFiles({25, 25});
  EXPECT_EQ(Slice(), (Frame{1, 5, 25}));
  RebuildScenarioNameMaps(manager_);
  EXPECT_TRUE(manager_.autoOfficialEvents.empty());
  // The emptied lists are done: nothing compiled or read past their end, and
  // the count done meets the total (the listed events, no data files).
  EXPECT_EQ(Slice(), (Frame{3, 3, 20}));
  EXPECT_EQ(manager_.compiledCounts, (std::array<int32_t, 5>{3, 0, 0, 0, 0}));

  // The same after some data files were read: their count goes back to the
  // queue's size.
  LoadOfficialFolder(manager_, "DataOfficial");
  for (int i = 0; i < 4; ++i) Slice();
  EXPECT_EQ(manager_.compiledCounts, (std::array<int32_t, 5>{3, 0, 0, 0, 1}));
  RebuildScenarioNameMaps(manager_);
  EXPECT_EQ(Slice(), (Frame{3, 3, 20}));

  // Hand-set counts of every list past emptied lists.
  manager_.compiledCounts = {0, 1, 1, 0, 0};
  manager_.listedCounts = {2, 3, 2, 1};
  EXPECT_EQ(Slice(), (Frame{8, 8, 20}));
  EXPECT_EQ(manager_.compiledCounts, (std::array<int32_t, 5>{2, 3, 2, 1, 0}));
}

TEST_F(ScenarioSlices, AFolderListedAgainLoadsItsFirstCountOfEntriesAgain) {
  ListCostlyFiles({25, 25});
  EXPECT_EQ(Slice().done, 1);
  EXPECT_EQ(Slice().done, 2);
  LoadOfficialFolder(manager_, "DataOfficial");
  ASSERT_EQ(manager_.dataFileQueue.size(), 4u);
  // The data files are read through the whole queue again; four boxes more.
  std::vector<Frame> frames;
  for (int i = 0; i < 5; ++i) frames.push_back(Slice());
  EXPECT_EQ(frames, (std::vector<Frame>{{1, 4, 25}, {2, 4, 25}, {3, 4, 25}, {4, 4, 25}, {4, 4, 20}}));
}

}  // namespace
