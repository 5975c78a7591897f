// The demo's scenario scripts end to end: the hero walks to the storyteller
// and talks to her; her event rebuilds the name maps, lists the official
// and the other folder and loads them a slice a frame, collects the
// startable automatic events and steps them through the real interpreter,
// each speech line shown by common event 120 and the choice by 121; the
// replay log picks the second choice, so the event jumps to that choice's
// label; the free event placed at the square is queued by its path and
// stepped; the dungeon file is read and its startable event stepped. The
// walk and the presses are recorded into a replay log and played back from
// it. Each frame's scenario values are sampled as its pass begins; their
// changes and the hashes of chosen frames are a golden trace kept here.
#include "game/core/frame_steps.h"
#include "game/data/state/data_objects.h"
#include "game/data/variables/variable_store.h"
#include "game/display/game_windows.h"
#include "game/display/message_window.h"
#include "game/event/event_objects.h"
#include "game/event/scenario/scenario_hook.h"
#include "game/event/scenario/scenario_objects.h"
#include "game/event/scenario/scenario_variables.h"
#include "platform/sjis.h"
#include "tests/game/core/game_run_fixture.h"
#include "tests/game/core/screen_pixels.h"
#include "tools/demo_game/demo_game.h"
#include "tools/demo_game/demo_scenario.h"

#include <functional>
#include <map>
#include <sstream>

namespace {

// Right along row 7 to the storyteller's column, up to the tile below her,
// up once more to face her (she stands in the way), then decide. Every
// press after it goes on past a line; the choice is answered with the
// second option. Keys are held three frames, as a quick tap is.
std::string TalkScript() {
  std::ostringstream script;
  script << "5 keydown Right\n117 keyup Right\n125 keydown Up\n149 keyup Up\n155 keydown Up\n157 keyup Up\n";
  const auto press = [&](int frame, const char* key) {
    script << frame << " keydown " << key << "\n" << frame + 3 << " keyup " << key << "\n";
  };
  press(165, "Z");
  for (int frame : {210, 250, 290}) press(frame, "Z");  // past the three lines before the choice
  press(320, "Down");
  press(330, "Z");                                                // the second choice
  for (int frame : {370, 410, 450, 490, 530}) press(frame, "Z");  // past the five lines after it
  return script.str();
}
constexpr int kFrames = 560;

// The frames whose pictures are checked and hashed.
enum CheckedFrame : int {
  kFirstLine = 205,    // Mina's welcome
  kChoice = 325,       // the two choices, the second under the cursor
  kLabelLine = 365,    // the line after the second choice's label
  kDungeonLine = 525,  // the dungeon event's line
  kAfter = 560,        // the story told, the map alone
};
constexpr int kCheckedFrames[] = {kFirstLine, kChoice, kLabelLine, kDungeonLine, kAfter};

// What a frame holds as its pass begins.
struct Sample {
  int32_t loaded = 0, total = 0, groupsLeft = 0, queueChoice = 0;
  int32_t speeches = 0, speaker = 0, chosen = 0, told = 0;
  bool messageOpen = false;
  std::string message;  // the message window's text (Shift-JIS, internal form)

  // The values the golden trace follows.
  std::string Line() const {
    std::ostringstream line;
    line << loaded << "/" << total << " groups " << groupsLeft << " queue " << queueChoice << " lines " << speeches
         << " speaker " << speaker << " chose " << chosen << " told " << told;
    return line.str();
  }
};

// The scenario's tables and the dungeon at the end of the run.
struct Tables {
  std::vector<std::string> occurrenceNames;  // type 17, content 0 of rows 0-4 (UTF-8)
  std::vector<int32_t> occurrenceCounts, occurrenceDays;
  int32_t squareCount = 0;  // type 20, row 0
  std::string squareList, squareFile, squareAppearance;
  int32_t harbourCount = 0;  // type 20, row 1
  std::string dungeonName;
  std::vector<std::vector<int32_t>> grid;
  std::vector<int32_t> eventXs, eventYs;
  size_t dungeonEvents = 0;
  size_t managerAuto = 0, managerOtherAuto = 0, managerFree = 0, dataFiles = 0;
};

int32_t Var(int32_t id) { return ReadIntVariable(*TheVariableStore, id); }
std::string Text(int32_t id) { return SjisToUtf8(ReadTextVariable(*TheVariableStore, id)); }

Sample TakeSample() {
  Sample s;
  s.loaded = Var(kScenarioItemsLoaded);
  s.total = Var(kScenarioItemsTotal);
  s.groupsLeft = Var(kScenarioGroupsLeft);
  s.queueChoice = Var(kScenarioRunQueueChoice);
  s.speeches = Var(kDemoSpeechCountVariable);
  s.speaker = Var(kDemoSpeakerVariable);
  s.chosen = Var(kScenarioChosenChoiceVariable);
  s.told = Var(kDemoToldVariable);
  s.messageOpen = TheMessageWindow->open;
  s.message = TheMessageWindow->textState.sourceText;
  return s;
}

Tables TakeTables() {
  Tables t;
  for (int32_t row = 0; row < 5; ++row) {
    const int32_t base = 1117000000 + row * 100;
    t.occurrenceNames.push_back(Text(base));
    t.occurrenceCounts.push_back(Var(base + 1));
    t.occurrenceDays.push_back(Var(base + 2));
  }
  t.squareCount = Var(1120000000);
  t.squareList = Text(1120000001);
  t.squareFile = Text(1120000002);
  t.squareAppearance = Text(1120000003);
  t.harbourCount = Var(1120000100);
  const ScenarioDungeon& dungeon = *TheScenarioDungeon;
  t.dungeonName = SjisToUtf8(dungeon.dungeonName);
  t.grid = dungeon.grid;
  t.eventXs = dungeon.eventXs;
  t.eventYs = dungeon.eventYs;
  t.dungeonEvents = dungeon.events.size();
  const ScenarioManager& manager = *TheScenarioManager;
  t.managerAuto = manager.autoOfficialEvents.size();
  t.managerOtherAuto = manager.autoOtherEvents.size();
  t.managerFree = manager.freeOfficialEvents.size();
  t.dataFiles = manager.dataFileQueue.size();
  return t;
}

using Shot = RgbFrame;

// FNV-1a over the frame's colours outside the text corner.
uint64_t FrameHash(const Shot& frame) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      if (InTextCorner(x, y)) continue;
      for (int shift : {16, 8, 0}) hash = (hash ^ (frame.At(x, y) >> shift & 0xFF)) * 0x100000001B3ull;
    }
  }
  return hash;
}

// The golden trace: the frames at which the sampled values change, with
// the values from that frame on.
const std::map<int, std::string> kGoldenTrace = {
    // Before the talk.
    {1, "0/0 groups 0 queue 0 lines 0 speaker 0 chose 0 told 0"},
    // The talk: the ten items loaded (the fake clock stands still while
    // they compile, so one slice does them all), the opening and the rumour
    // collected, the opening's first step and then Mina's first line.
    {167, "10/10 groups 2 queue 0 lines 1 speaker 1 chose 0 told 0"},
    {213, "10/10 groups 2 queue 0 lines 2 speaker 2 chose 0 told 0"},  // Sora, exasperated
    {252, "10/10 groups 2 queue 0 lines 3 speaker 0 chose 0 told 0"},  // the hero; then the choice
    {333, "10/10 groups 2 queue 0 lines 4 speaker 1 chose 1 told 0"},  // the second choice's line
    {372, "10/10 groups 2 queue 0 lines 5 speaker 2 chose 1 told 0"},  // the branch's line
    {412, "10/10 groups 1 queue 0 lines 6 speaker 2 chose 1 told 0"},  // the rumour
    {453, "10/10 groups 1 queue 0 lines 7 speaker 2 chose 1 told 0"},  // the market, queued by its path
    {492, "10/10 groups 1 queue 1 lines 8 speaker 1 chose 1 told 0"},  // the dungeon's treasure
    {532, "10/10 groups 0 queue 1 lines 8 speaker 1 chose 1 told 1"},  // told
};
// The hashes of the checked frames, by draw mode.
const std::map<DrawMode, std::map<int, uint64_t>> kGoldenHashes = {
    {DrawMode::SoftwareImages,
     {{205, 0x2e270f2cc0d542b8},
      {325, 0x1fc8711632d588de},
      {365, 0x51a1a5eaf80b36dd},
      {525, 0xe543e97e8cd860aa},
      {560, 0x418130a70ffcdde3}}},
    {DrawMode::Direct3D,
     {{205, 0xf4143de659f4abdc},
      {325, 0x5cdd3c5190890f0d},
      {365, 0x9ea18fbbfc5960bf},
      {525, 0xd84b6f5674d346ed},
      {560, 0x3e84bc3bf5516ace}}},
};

class DemoScenarioRun : public GameRunTest, public testing::WithParamInterface<DrawMode> {
protected:
  // Plays the demo anew: recording the talk into the log, or playing it
  // back. Samples every frame, takes the tables in the last one and keeps
  // the checked frames.
  void Run(bool record, const std::string& name) {
    FreshDemoGame(GetParam());
    samples_.assign(kFrames + 1, Sample());
    frame_ = 0;
    FrameSteps steps = FrameStepsSeam.Get();
    passBegins_ = steps.passBegins;
    steps.passBegins = [] {
      passBegins_();
      if (++frame_ > kFrames) return;
      samples_[static_cast<size_t>(frame_)] = TakeSample();
      if (frame_ == kFrames) tables_ = TakeTables();
    };
    Seam<FrameSteps>::Override override(FrameStepsSeam, steps);
    HeadlessOptions options = RecordOrPlayBack(record, TalkScript(), work_.PathOf("talk.log"), kFrames);
    options.variablesOut = work_.PathOf(name + ".txt");
    for (int frame : kCheckedFrames) options.pngFrames[frame] = work_.PathOf(name + std::to_string(frame) + ".png");
    ASSERT_EQ(Play(options), 0);
    EXPECT_EQ(DrawnIn(), std::set<std::string>{DrawModeName(GetParam())});
    shots_.clear();
    for (int frame : kCheckedFrames) shots_[frame] = ReadRgbFrame(work_.PathOf(name + std::to_string(frame) + ".png"));
  }
  // The frames at which the golden values change.
  std::map<int, std::string> Trace() const {
    std::map<int, std::string> trace;
    std::string last;
    for (int frame = 1; frame <= kFrames; ++frame) {
      const std::string line = samples_[static_cast<size_t>(frame)].Line();
      if (line != last) trace[frame] = line;
      last = line;
    }
    return trace;
  }
  // The frames whose message window shows the text (UTF-8), in order.
  std::vector<int> FramesShowing(const std::string& utf8) const {
    std::vector<int> frames;
    for (int frame = 1; frame <= kFrames; ++frame) {
      const Sample& s = samples_[static_cast<size_t>(frame)];
      if (s.messageOpen && s.message.find(Utf8ToSjis(utf8)) != std::string::npos) frames.push_back(frame);
    }
    return frames;
  }

  static inline std::vector<Sample> samples_;
  static inline Tables tables_;
  static inline int frame_ = 0;
  static inline void (*passBegins_)() = nullptr;
  std::map<int, Shot> shots_;
  TempFolder work_;
};

}  // namespace

// The talk recorded and played back from its log: the same frames, values
// and trace; the trace and the frames' hashes are the golden ones; and what
// the played-back run showed and left is the story as the scripts tell it.
TEST_P(DemoScenarioRun, TheStoryIsLoadedChosenAndSteppedAndPlaysBackFromItsLog) {
  Run(true, "recorded");
  const std::map<int, std::string> recorded = Trace();
  const std::map<int, Shot> recordedShots = shots_;
  Run(false, "played");
  EXPECT_EQ(Trace(), recorded);
  for (int frame : kCheckedFrames) {
    EXPECT_EQ(FrameHash(shots_.at(frame)), FrameHash(recordedShots.at(frame))) << frame;
  }
  EXPECT_EQ(WithoutClockValues(work_.Read("played.txt")), WithoutClockValues(work_.Read("recorded.txt")));

  std::ostringstream printed;
  for (const auto& [frame, line] : recorded) printed << "    {" << frame << ", \"" << line << "\"},\n";
  EXPECT_EQ(recorded, kGoldenTrace) << printed.str();
  std::ostringstream hashes;
  for (int frame : kCheckedFrames)
    hashes << "{" << frame << ", 0x" << std::hex << FrameHash(shots_.at(frame)) << std::dec << "}, ";
  const auto golden = kGoldenHashes.find(GetParam());
  ASSERT_NE(golden, kGoldenHashes.end()) << hashes.str();
  for (int frame : kCheckedFrames) EXPECT_EQ(FrameHash(shots_.at(frame)), golden->second.at(frame)) << hashes.str();

  // Loading: nothing before the talk; every listed item (three official
  // scripts, the other folder's one, six data files) in after it.
  const Sample& beforeTalk = samples_[160];
  EXPECT_EQ(beforeTalk.loaded, 0);
  EXPECT_EQ(beforeTalk.total, 0);
  const Sample& end = samples_[kFrames];
  EXPECT_EQ(end.loaded, 10);
  EXPECT_EQ(end.total, 10);
  EXPECT_EQ(tables_.managerAuto, 2u) << "the list file names two of the three scripts";
  EXPECT_EQ(tables_.managerOtherAuto, 1u) << "the search finds Rumor.txt, not Rumor.bak";
  EXPECT_EQ(tables_.managerFree, 1u);
  EXPECT_EQ(tables_.dataFiles, 6u);

  // The lines as the window shows them: the speaker's name above the text.
  const std::vector<int> welcome = FramesShowing("ようこそ、旅の人。");
  ASSERT_FALSE(welcome.empty());
  EXPECT_LE(welcome.front(), kFirstLine);
  EXPECT_NE(samples_[static_cast<size_t>(kFirstLine)].message.find(Utf8ToSjis("ミナ")), std::string::npos);
  // The second choice: its label's line, never the first choice's.
  EXPECT_EQ(end.chosen, 1);
  EXPECT_TRUE(FramesShowing("むかし、この丘には竜が住んでいたの。").empty());
  const std::vector<int> market = FramesShowing("市場は広場の東よ。");
  ASSERT_FALSE(market.empty());
  EXPECT_LE(market.front(), kLabelLine);
  // The branch on Mina's strength (6, at least 5) takes its first line.
  EXPECT_FALSE(FramesShowing("ミナは見かけによらず力持ちだ。").empty());
  EXPECT_TRUE(FramesShowing("さあ、出かけよう。").empty());
  // The other folder's rumour, the free event at the square and the
  // dungeon's treasure; not the evening (its month has not come), the
  // unlisted draft or the rock (the hero is not strong enough).
  for (const char* line :
       {"北の洞窟には宝が眠っているらしい。", "市場では竜の鱗が売られているそうだ。", "宝箱を見つけたわ！"}) {
    EXPECT_FALSE(FramesShowing(line).empty()) << line;
  }
  for (const char* line : {"夕暮れの丘はきれいね。", "これはまだ書きかけの話。", "岩が動いた！"}) {
    EXPECT_TRUE(FramesShowing(line).empty()) << line;
  }
  EXPECT_EQ(end.speeches, 8);
  EXPECT_EQ(end.told, 1);
  EXPECT_EQ(end.groupsLeft, 0);

  // The occurrence table (type 17): each event that ran, in the order of
  // their first steps, once, on day 3.
  EXPECT_EQ(tables_.occurrenceNames, (std::vector<std::string>{"出会い", "噂話", "市場", "洞窟の宝", ""}));
  EXPECT_EQ(tables_.occurrenceCounts, (std::vector<int32_t>{1, 1, 1, 1, 0}));
  EXPECT_EQ(tables_.occurrenceDays, (std::vector<int32_t>{3, 3, 3, 3, 0}));
  // The place table (type 20): the market at the square, nothing at the harbour.
  const std::string marketFile = "DataOfficial\\Event_Free\\Market.txt";
  EXPECT_EQ(tables_.squareCount, 1);
  EXPECT_EQ(tables_.squareList, "\n" + marketFile);
  EXPECT_EQ(tables_.squareFile, marketFile);
  EXPECT_EQ(tables_.squareAppearance, "市場の噂");
  EXPECT_EQ(tables_.harbourCount, 0);
  // The dungeon.
  EXPECT_EQ(tables_.dungeonName, "竜の洞窟");
  EXPECT_EQ(tables_.grid, (std::vector<std::vector<int32_t>>{
                              {1, 1, 1, 1}, {1, 0, 0, 1}, {1, 0, 3, 1}, {1, 0, 0, 1}, {1, 2, 0, 1}, {1, 1, 1, 1}}));
  EXPECT_EQ(tables_.eventXs, (std::vector<int32_t>{4, 2}));
  EXPECT_EQ(tables_.eventYs, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(tables_.dungeonEvents, 2u);

  EXPECT_TRUE(Banners().empty()) << testing::PrintToString(Banners());
  EXPECT_TRUE(Boxes().empty()) << testing::PrintToString(Boxes());
}

INSTANTIATE_TEST_SUITE_P(DrawModes, DemoScenarioRun, testing::Values(DrawMode::SoftwareImages, DrawMode::Direct3D),
                         DrawModeTestName);
