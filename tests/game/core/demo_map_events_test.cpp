// The demo map's events played through the frame loop: the automatic event
// runs once and ends its own page; one whose page stays active ends each
// frame it fills with the budget's banner instead of holding the frame.
#include "tests/game/core/game_run_fixture.h"
#include "tools/demo_game/demo_map.h"

namespace {

class DemoMapEvents : public GameRunTest {
protected:
  std::map<int32_t, int32_t> PlayFrames(int frames) {
    HeadlessOptions options;
    options.frames = frames;
    options.variablesOut = game_.Path() + "/variables.txt";
    EXPECT_EQ(Play(options), 0);
    return NumericVariables(GameFile("variables.txt"));
  }
};

constexpr int32_t kAutomaticRuns = kDemoTriggerVariable + 1, kParallelRuns = kDemoTriggerVariable + 2;

}  // namespace

TEST_F(DemoMapEvents, TheAutomaticEventRunsOnceAndTheParallelOneEveryFrame) {
  std::map<int32_t, int32_t> values = PlayFrames(10);
  EXPECT_EQ(values[kAutomaticRuns], 1);
  EXPECT_GE(values[kParallelRuns], 9);
  EXPECT_TRUE(Banners().empty()) << testing::PrintToString(Banners());
}

TEST_F(DemoMapEvents, AnAutomaticPageThatStaysActiveEndsItsFramesAtTheBudget) {
  MapFileFixture map = DemoStartMap("Start");
  for (MapEvent& event : map.events) {
    if (event.id == kDemoAutomaticEvent) event.pages[0].condition = PageCondition{.trigger = 1};
  }
  game_.Write("Data/MapData/Start.mps", WriteMapFileFixture(map));
  std::map<int32_t, int32_t> values = PlayFrames(3);
  // Three commands a pick (the runner's pass, the end marker, the list's
  // end): the budget runs out within pick 16,667, after its variable command;
  // then the wait of 5 ticks holds the two frames after it.
  EXPECT_EQ(values[kAutomaticRuns], 16667);
  ASSERT_EQ(Banners().size(), 1u) << testing::PrintToString(Banners());
  EXPECT_NE(Banners()[0].find("50000"), std::string::npos) << Banners()[0];
}
