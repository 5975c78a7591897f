// The frame loop of whole runs of the demo game on the runner's fake clock:
// the pacing at the game's frame rate, frame skip, late frames, the return
// to the start block, quitting; and the order of one frame's updates and
// drawing, call by call.
#include "engine/core/api.h"
#include "engine/core/window/main_window.h"
#include "game/data/files/game_ini.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/system_state.h"
#include "platform/kernel/kernel.h"
#include "platform/sound/midi_player.h"
#include "platform/sound/midi_synthesiser.h"
#include "tests/game/core/game_run_fixture.h"
#include "tests/game/core/step_recorder.h"
#include "tests/support/game_files/game_dat_writer.h"
#include "tests/support/game_files/game_ini_writer.h"
#include "tools/demo_game/demo_game.h"
#include "tools/demo_game/demo_sounds.h"

#include <atomic>
#include <functional>
#include <set>

namespace {

// What the passes of a run saw: the clock at each pass's start, the passes
// that presented, the windows and scenes in use.
struct PassLog {
  std::vector<uint32_t> starts;
  std::set<int> drawn;
  std::set<HWND> windows;
  std::function<void(int pass, const std::string& step)> change;  // per step
};
PassLog* passLog = nullptr;
StepRecorder recorder;

void AfterStep(const std::string& step) {
  if (step == "passBegins") passLog->starts.push_back(static_cast<uint32_t>(ApiReadMillisecondClock(0)));
  if (step == "presentFrame") {
    passLog->drawn.insert(recorder.passes);
    passLog->windows.insert(QueryMainWindowHandle());
  }
  if (passLog->change) passLog->change(recorder.passes, step);
}

class FrameLoop : public GameRunTest {
public:
  void SetUp() override {
    GameRunTest::SetUp();
    passLog = &log_;
    recorder = StepRecorder{};
    recorder.after = AfterStep;
    RecordFrameSteps(&recorder);
  }
  void TearDown() override {
    RecordFrameSteps(nullptr);
    passLog = nullptr;
    GameRunTest::TearDown();
  }
  void SetIni(int frameSkip) {
    GameIniValues values;
    values.start = 0;
    values.softModeFlag = 1;
    values.frameSkip = frameSkip;
    game_.Write("Game.ini", WriteGameIniFixture(values));
  }
  // Drawn passes among 1..last.
  int DrawnUpTo(int last) const {
    int count = 0;
    for (int pass : log_.drawn) count += pass <= last;
    return count;
  }

  PassLog log_;
};

// 60 frames take 1000 ms at 60 frames a second, as 17/17/16 ms; 2000 ms at
// 30 (frame step 2). Presents wait for the vertical blank.
TEST_F(FrameLoop, SixtyFramesTakeOneSecondAtStepOneAndTwoAtStepTwo) {
  for (int framesPerSecond : {60, 30}) {
    SCOPED_TRACE(framesPerSecond);
    FreshDemoGame();
    GameDatFixture game;
    game.settings[4] = static_cast<int8_t>(framesPerSecond);
    game_.Write("Game.dat", WriteGameDat(game));
    log_ = PassLog{};
    recorder.passes = 0;
    ASSERT_EQ(Play(61), 0);
    ASSERT_GE(log_.starts.size(), 61u);
    const uint32_t step = 60 / static_cast<uint32_t>(framesPerSecond);
    EXPECT_EQ(log_.starts[60] - log_.starts[0], 1000u * step);
    // Every three frames take the three-frame period.
    for (size_t i = 3; i + 3 <= 60; i += 3) EXPECT_EQ(log_.starts[i + 3] - log_.starts[i], step == 1 ? 50u : 100u) << i;
    EXPECT_EQ(DrawnUpTo(60), 60);
  }
}

TEST_F(FrameLoop, FrameSkipDrawsEveryFrameEverySecondOrEveryThird) {
  for (auto [level, drawn] : {std::pair{0, 60}, {1, 30}, {2, 20}}) {
    SCOPED_TRACE(level);
    SetIni(level);
    log_ = PassLog{};
    recorder.passes = 0;
    ASSERT_EQ(Play(60), 0);
    EXPECT_EQ(DrawnUpTo(60), drawn);
  }
}

// A frame made 40 ms late costs the next frame its drawing; the frame after
// a skipped one draws even when it is late too.
TEST_F(FrameLoop, ALateFrameSkipsTheNextDrawingNeverTwo) {
  for (std::set<int> late : {std::set<int>{10}, std::set<int>{10, 11}}) {
    SCOPED_TRACE(late.size());
    log_ = PassLog{};
    recorder.passes = 0;
    log_.change = [late](int pass, const std::string& step) {
      if (step == "updateHero" && late.count(pass)) Sleep(40);
    };
    ASSERT_EQ(Play(20), 0);
    EXPECT_TRUE(log_.drawn.count(10));
    EXPECT_FALSE(log_.drawn.count(11));
    EXPECT_TRUE(log_.drawn.count(12));
    EXPECT_EQ(DrawnUpTo(20), 19);
  }
}

// The MIDI synthesiser's start waits for the frame loop's first pass: the
// start-up only checks the SoundFont, so that the SoundFont's load does not
// compete with it. The shut-down does not wait for the load: the run ends
// while the start is still held here (a minute at most).
std::atomic<int> presentedFrames;
std::atomic<int> presentedAtSynthesiserStart;
std::atomic<bool> synthesiserStartEnded;
HANDLE synthesiserGate = nullptr;

TEST_F(FrameLoop, TheMidiSynthesiserStartsAfterTheFirstPassAndTheEndDoesNotWaitForIt) {
  presentedFrames = 0;
  presentedAtSynthesiserStart = -1;
  synthesiserStartEnded = false;
  synthesiserGate = CreateEventA(TRUE, FALSE);
  log_.change = [](int, const std::string& step) {
    if (step == "presentFrame") ++presentedFrames;
  };
  MidiPlayerParts parts = MidiPlayerSeam.Get();
  parts.startSynthesiser = [](const std::string&) -> std::unique_ptr<MidiSynthesiser> {
    presentedAtSynthesiserStart = presentedFrames.load();
    WaitForSingleObject(synthesiserGate, 60000);
    synthesiserStartEnded = true;
    return nullptr;
  };
  const Seam<MidiPlayerParts>::Override recorded(MidiPlayerSeam, parts);
  FreeMidiPlayer();  // loaded afresh by this run, with the recording start
  ASSERT_EQ(Play(3), 0);
  EXPECT_FALSE(synthesiserStartEnded) << "the shut-down waited for the load";
  SetEvent(synthesiserGate);
  WaitForMidiLoads();
  CloseHandle(synthesiserGate);
  EXPECT_GE(presentedAtSynthesiserStart, 1);
}

// F12 goes back to the start block: the databases and common events are read
// again, the game's objects are fresh (the variables start over), the window
// and the scene stay.
TEST_F(FrameLoop, F12ReturnsToTheStartBlock) {
  HeadlessOptions options;
  options.frames = 60;
  options.script = "30 key F12\n";
  options.variablesOut = game_.Path() + "/variables.txt";
  recorder.scenes.clear();
  ASSERT_EQ(Play(options), 0);
  EXPECT_EQ(log_.windows.size(), 1u);
  EXPECT_EQ(recorder.scenes.size(), 1u);
  // The counter of the parallel common event started over after frame 30
  // (a run without F12 counts past 60); the start event gave the gold again.
  const std::string variables = GameFile("variables.txt");
  const size_t counter = variables.find(std::to_string(kDemoFrameCountVariable) + " ");
  ASSERT_NE(counter, std::string::npos) << variables;
  EXPECT_LT(std::stoi(variables.substr(counter + 8)), 35) << variables;
  EXPECT_NE(variables.find(std::to_string(kDemoGoldVariable) + " 100\n"), std::string::npos) << variables;

  // Read again from disk: without its common events the game starts over
  // with the ten defaults.
  log_ = PassLog{};
  recorder.passes = 0;
  log_.change = [this](int pass, const std::string& step) {
    if (pass == 10 && step == "updateHero") Remove("Data/BasicData/CommonEvent.dat");
  };
  ASSERT_EQ(Play(options), 0);
  const std::vector<std::string> boxes = Boxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_NE(boxes.back().find("コモンイベントデータの読み込みに失敗しました"), std::string::npos) << boxes.back();
}

TEST_F(FrameLoop, SceneMinusOneQuitsAfterTheFrame) {
  log_.change = [](int pass, const std::string& step) {
    if (pass == 5 && step == "updateHero") TheSystemState->sceneNumber = kSceneQuit;
  };
  SetIni(2);
  ASSERT_EQ(Play(60), 0);
  EXPECT_EQ(recorder.passes, 5);
  // The end writes Start=0 and the frame skip in force.
  EXPECT_NE(GameFile("Game.ini").find("Start=0\nSoftModeFlag=1\n"), std::string::npos);
  EXPECT_NE(GameFile("Game.ini").find("FrameSkip=2"), std::string::npos);
}

// The frame-time history holds frame times only, also for the frames that
// a load or a restart cut short after the interpreter (the title's load bar
// shows the longest of them).
TEST_F(FrameLoop, TheFrameTimeHistoryHoldsFrameTimesAfterACutShortFrame) {
  struct Case {
    const char* name;
    bool abort, restart;
  };
  for (const Case& c : {Case{"a load into the running game", true, true}, Case{"a restart", false, true}}) {
    SCOPED_TRACE(c.name);
    std::vector<int32_t> seen;
    log_ = PassLog{};
    recorder.passes = 0;
    log_.change = [&](int pass, const std::string& step) {
      if (step == "passBegins") {
        const int32_t* history = TheSystemState->frameTimeHistory;
        seen.insert(seen.end(), history, history + 5);
      }
      if (pass == 3 && step == "runMainInterpreter") {
        InterpreterAbort = c.abort;
        TheSystemState->restartFlag = c.restart;
      }
    };
    ASSERT_EQ(Play(8), 0);
    ASSERT_GE(seen.size(), 8u * 5u);
    for (size_t i = 0; i < seen.size(); ++i) {
      EXPECT_TRUE(seen[i] >= 0 && seen[i] < 1000) << "pass " << i / 5 + 1 << ", entry " << i % 5 << ": " << seen[i];
    }
  }
}

const std::vector<std::string> kUpdates = {
    "updateChoiceWindow", "updateMessageWindow", "updatePictures", "updateScreenTone", "scrollPanoramaAndFog",
};

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The frame's order of updates and drawing.
TEST_F(FrameLoop, UpdatesAndDrawingRunInTheirOrder) {
  const std::vector<std::string> updates = {"updateMap", "runMainInterpreter", "updateHero"};
  // clang-format off
  const std::vector<std::string> windowsAndEffects = {
      "updateChoiceWindow", "updateMessageWindow", "updatePictures", "updateSound",
      "stepTransitionCounter", "updateScreenTone", "scrollPanoramaAndFog", "stepDownload"};
  // clang-format on
  // clang-format off
  const std::vector<std::string> drawing = {
      "eraseDrawScreen", "chooseDrawFilter(0)", "applyScreenTone(0,0)", "drawMap", "applyScreenTone(1,0)",
      "applyScreenTone(0,1)", "chooseDrawFilter(0)", "drawPictureLayer(0)", "drawMessageWindow",
      "drawChoiceWindow", "drawPictureLayer(1)", "chooseDrawFilter(0)", "drawScreenFlash", "drawTransition",
      "drawTextEntryField", "drawParallelTextEntry", "updateTitleAndDebugInfo", "presentFrame"};
  // clang-format on
  const std::vector<std::string> transferInPlace = {
      "placeHero(" + std::to_string(kDemoStartX) + "," + std::to_string(kDemoStartY) + ")", "resetHeroAnimation",
      "updateMap", "gatherFollowers", "sampleInput"};
  const std::vector<std::string> firstTransfer = Concat({{"loadMap(0)", "releaseSounds", "playMapSounds"},
                                                         {transferInPlace.begin(), transferInPlace.begin() + 3},
                                                         {"releaseAllGraphics", "gatherFollowers", "sampleInput"}});
  // The load plays again the map's music and sound that played.
  const std::vector<std::string> afterLoad = {"releaseAllGraphics", "loadChoiceWindowGraphics",
                                              "loadMessageCursorGraphic",
                                              "playGameSound(0," + std::to_string(kDemoThemeBgm) + ",20)",
                                              "playGameSound(1," + std::to_string(kDemoHumBgs) + ",20)"};
  struct Case {
    const char* name;
    std::function<void(int, const std::string&)> change;  // in pass 2
    std::vector<std::string> pass1, pass2, pass3;
  };
  const std::vector<std::string> normal = Concat({updates, windowsAndEffects, drawing});
  // clang-format off
  const Case cases[] = {
      {"normal", nullptr, Concat({firstTransfer, normal}), normal, normal},
      {"screen out",
       [](int pass, const std::string& step) {
         if (step == "updateHero") TheSystemState->hidden = pass == 2;
       },
       Concat({firstTransfer, normal}), Concat({updates, windowsAndEffects}), normal},
      {"a load into the running game",
       [](int pass, const std::string& step) {
         if (pass == 2 && step == "runMainInterpreter") {
           InterpreterAbort = true;
           TheSystemState->restartFlag = 1;
         }
       },
       Concat({firstTransfer, normal}), {"updateMap", "runMainInterpreter"}, Concat({afterLoad, normal})},
      {"a transfer to the map that is loaded",
       [](int pass, const std::string& step) {
         if (pass == 2 && step == "updateHero") {
           SystemState& system = *TheSystemState;
           system.transferPending = 1;
           system.transferMap = kDemoStartMap;
           system.transferX = kDemoStartX;
           system.transferY = kDemoStartY;
         }
       },
       Concat({firstTransfer, normal}), Concat({updates, transferInPlace, windowsAndEffects, drawing}), normal},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder.calls.clear();
    recorder.passes = 0;
    log_ = PassLog{};
    log_.change = c.change ? [&c](int pass, const std::string& step) { c.change(pass, step); }
                           : std::function<void(int, const std::string&)>();
    ASSERT_EQ(Play(3), 0);
    EXPECT_EQ(PassCalls(recorder, 1), c.pass1);
    EXPECT_EQ(PassCalls(recorder, 2), c.pass2);
    EXPECT_EQ(PassCalls(recorder, 3), c.pass3);
  }
}

}  // namespace
