// The screen, sound and effect commands run from command lists: what each
// hands to the screen effects, the sound manager, the map's scroll, shake
// and zoom and the characters, with the edge cases of their arguments; the
// screen-out waiting for the message window.
#include "game/data/sound/sound_manager.h"
#include "game/data/state/system_state.h"
#include "game/display/screen_effects.h"
#include "game/world/characters/hero.h"
#include "game/world/map_state.h"
#include "tests/game/event/event_test.h"
#include "tests/support/environment/sound_request_recorder.h"
#include "tests/support/graphics/draw_recorder.h"

#include <climits>
#include <functional>

using namespace commands;

namespace {

// kDone is the marker variable: RunThrough clears it and the last command of the list sets it to
// 1.
constexpr int32_t kVar = 2000001, kVar2 = 2000002, kVar3 = 2000003, kDone = 2000010;

// Appends a marker command to each list, so a test can tell a command that finished within the
// frame from one that yielded, while the recorders collect the draw and sound calls it caused.
class ScreenCommands : public EventTest {
protected:
  // Runs the commands and a last one that marks the list as run through.
  EventInterpreter& RunThrough(CommandList list) {
    // Kept in a member because tests run more frames on the returned interpreter after this call
    // is over. The next RunThrough replaces the list, so an interpreter from an earlier call
    // should not be run on afterwards.
    list_ = std::move(list);
    list_.push_back(SetTo(kDone, 1));
    // Cleared before the run, so a 1 left by an earlier call cannot pass for this one. It stays 0
    // when the command holds the list.
    SetVar(kDone, 0);
    return Run(list_);
  }
  // Copies the array into a vector, because comparing arrays directly would compare addresses and
  // not the three values.
  static std::vector<int32_t> Values(const int16_t (&values)[3]) { return {values[0], values[1], values[2]}; }

  CommandList list_;
  DrawRecorder recorder_{false};
  SoundRequestRecorder sounds_;
};

// The extra ints start at int 2: the fade, then the number used when the setting names a variable
// source, then the start position.
EventCommand Sound(int32_t setting, std::vector<int32_t> more = {}) {
  std::vector<int32_t> ints = {kCmdSound, setting};
  ints.insert(ints.end(), more.begin(), more.end());
  return Cmd(ints);
}
// Four bits each for operation and kind, 16 for the number and the source from bit 24. 65535 is
// thus the largest number that fits, and anything larger would spill into the source.
constexpr int32_t SoundSetting(int32_t operation, int32_t kind, int32_t number, int32_t source = 0) {
  return operation | kind << 4 | number << 8 | source << 24;
}

}  // namespace

// With source 1 the number comes from int 3 and the one packed in the setting is ignored: 99 is
// packed, but the variable's 20 is played. The negative numbers differ by operation: playing
// passes -1 on and drops -2, while releasing drops -1 and passes -2 on.
TEST_F(ScreenCommands, SoundsArePlayedLoadedAndReleasedByKindAndNumber) {
  using R = SoundRequest;
  const struct {
    const char* what;
    EventCommand command;
    std::vector<SoundRequest> calls;
  } cases[] = {
      {"music with its fade and start",
       Sound(SoundSetting(0, 0, 12), {30, 0, 1500}),
       {R{SoundEntry::kPlay, 0, 12, 30, 1500}}},
      {"a start only with a fifth int", Sound(SoundSetting(0, 1, 3), {7, 0}), {R{SoundEntry::kPlay, 1, 3, 7, 0}}},
      {"the fade and start read through variables",
       Sound(SoundSetting(0, 2, 5), {kVar, 0, kVar2}),
       {R{SoundEntry::kPlay, 2, 5, 20, -4}}},
      {"65535 stops the kind", Sound(SoundSetting(0, 0, 65535), {0, 0, 0}), {R{SoundEntry::kPlay, 0, 65535, 0, 0}}},
      {"the number from a variable", Sound(SoundSetting(0, 2, 99, 1), {0, kVar}), {R{SoundEntry::kPlay, 2, 20, 0, 0}}},
      {"-2 from a variable plays nothing", Sound(SoundSetting(0, 2, 0, 1), {0, -2}), {}},
      {"-1 from a variable stops", Sound(SoundSetting(0, 0, 0, 1), {0, -1}), {R{SoundEntry::kPlay, 0, -1, 0, 0}}},
      {"load into the cache", Sound(SoundSetting(1, 2, 8)), {R{SoundEntry::kLoad, 2, 8}}},
      {"-2 loads nothing", Sound(SoundSetting(1, 2, 0, 1), {0, -2}), {}},
      {"release", Sound(SoundSetting(2, 1, 4)), {R{SoundEntry::kRelease, 1, 4}}},
      {"-1 from a variable releases nothing", Sound(SoundSetting(2, 1, 0, 1), {0, -1}), {}},
      {"-2 from a variable is released", Sound(SoundSetting(2, 1, 0, 1), {0, -2}), {R{SoundEntry::kRelease, 1, -2}}},
      {"another operation does nothing", Sound(SoundSetting(3, 0, 4)), {}},
  };
  for (const auto& c : cases) {
    // Set again for each case: 20 serves as a fade and as a sound number, and -4 shows that a
    // negative start is handed on unchanged.
    SetVar(kVar, 20);
    SetVar(kVar2, -4);
    // Without this the requests of earlier cases would be compared as well.
    sounds_.Clear();
    RunThrough({c.command});
    EXPECT_EQ(sounds_.Requests(), c.calls) << c.what;
    EXPECT_EQ(Var(kDone), 1) << c.what << ": the list runs on";
  }
}

TEST_F(ScreenCommands, ToneFlashAndTransitionSettings) {
  MainInterpreter& main = *TheMainInterpreter;
  SystemState& state = *TheSystemState;
  RunThrough({Cmd({kCmdColorTone, 0 | 100 << 8 | 200 << 16, 30})});
  // Each byte, lowest first, becomes (value - 100) * 255 / 100: 0 gives -255, 100 gives 0 and 200
  // gives 255.
  EXPECT_EQ(Values(main.toneTarget), (std::vector<int32_t>{-255, 0, 255}));
  // One more than the 30 frames asked for; the flash below likewise turns 5 into 6.
  EXPECT_EQ(main.toneTotal, 31);
  EXPECT_EQ(Var(kDone), 1) << "no wait for the change";

  // Bit 24 makes this a flash instead of a tone change. The same scaling applies and cuts toward
  // zero: 150 gives 127.5 and so 127, 99 gives -2.55 and so -2, and 1 gives -252.
  RunThrough({Cmd({kCmdColorTone, 150 | 99 << 8 | 1 << 16 | 1 << 24, 5})});
  EXPECT_EQ(Values(main.flashColour), (std::vector<int32_t>{127, -2, -252}));
  EXPECT_EQ(main.flashRemaining, 6);
  EXPECT_EQ(Values(main.toneTarget), (std::vector<int32_t>{-255, 0, 255})) << "a flash leaves the tone";

  // The two flag bits share the int with the frame count and must not leak into it, so 45 is
  // expected in both places. Number -1 selects the plain fade.
  RunThrough({Cmd({kCmdTransitionSetting, -1, 45 | 1 << 16 | 1 << 20})});
  EXPECT_EQ(main.transitionNumber, -1);
  EXPECT_EQ(main.transitionFrames, 45);
  EXPECT_EQ(main.transitionFlag, 1);
  EXPECT_TRUE(state.plainFade);
  EXPECT_EQ(state.transitionFrames, 45);
  EXPECT_TRUE(state.waitForTransition);

  // A rule graphic's number names the system database's row; without a
  // file the graph is -1 and the wipe draws nothing.
  MakeType(*TheSystemDatabase, 11, {2000}, 3);
  // Row 2 must hold the file name before the setting command runs, since the command looks the
  // name up at once.
  SetDbTextItem(*TheSystemDatabase, 11, 2, 0, "Rule\\wipe.png");
  RunThrough({Cmd({kCmdTransitionSetting, 2, 20})});
  EXPECT_EQ(state.ruleFileName, DataFolder + "Rule\\wipe.png");
  EXPECT_FALSE(state.plainFade);
  EXPECT_EQ(state.ruleGraph, -1);
  EXPECT_FALSE(state.waitForTransition);
}

// One continuous story: each step starts from the hidden, transition and capture state the step
// before left, so the steps cannot be reordered.
TEST_F(ScreenCommands, ScreenOutWaitsForTheMessageWindowAndScreenInForTheTransition) {
  SystemState& state = *TheSystemState;
  // Two different handles, so that the recorded draws tell a capture for a transition, 41, from
  // one for freezing, 42.
  state.capturedScreen = 41;
  state.frozenScreen = 42;
  state.transitionFrames = 12;
  // Out under an open message window: it yields until the window closes.
  state.windowBusy = 1;
  EventInterpreter& main = RunThrough({Cmd({kCmdScreenOut})});
  EXPECT_EQ(main.line, 0);
  EXPECT_FALSE(state.hidden);
  // A second frame with the window still open tries the same command again and must leave the line
  // where it is.
  RunInterpreterFrame(main);
  EXPECT_EQ(main.line, 0);
  state.windowBusy = 0;
  // Once the window is closed, the waiting command completes and the marker after it runs in this
  // same frame.
  RunInterpreterFrame(main);
  EXPECT_TRUE(state.hidden);
  EXPECT_EQ(Var(kDone), 1);
  // Stops the test if nothing was drawn, as the lines below index the first call.
  ASSERT_EQ(recorder_.Calls().size(), 1u);
  EXPECT_EQ(recorder_.Calls()[0].Text(), "copy 0,0,640,480");
  EXPECT_EQ(recorder_.Calls()[0].graph(), 41) << "into the captured screen";

  // In: the transition starts from the capture.
  recorder_.Clear();
  // The screen-out already made the capture, so the recorder must stay empty; a second capture
  // would replace the picture the transition starts from.
  RunThrough({Cmd({kCmdScreenIn})});
  EXPECT_FALSE(state.hidden);
  EXPECT_TRUE(state.transitionActive);
  EXPECT_EQ(state.transitionCounter, 12);
  EXPECT_TRUE(recorder_.Calls().empty()) << "nothing captured again";

  // Out and in while it runs both yield.
  EventInterpreter& again = RunThrough({Cmd({kCmdScreenOut})});
  // Nothing here advances the transition begun above, so it is still active and holds both
  // commands at their line.
  EXPECT_EQ(again.line, 0);
  RunThrough({Cmd({kCmdScreenIn})});
  EXPECT_EQ(Var(kDone), 0);
  EXPECT_FALSE(state.hidden);

  // In without an out first captures the screen as it is.
  state.transitionActive = 0;
  recorder_.Clear();
  // The screen is not hidden this time, so the command has to make the capture itself before it
  // starts the transition.
  RunThrough({Cmd({kCmdScreenIn})});
  EXPECT_EQ(Var(kDone), 1);
  ASSERT_EQ(recorder_.Calls().size(), 1u);
  EXPECT_EQ(recorder_.Calls()[0].graph(), 41);
  EXPECT_FALSE(state.hidden);
  EXPECT_TRUE(state.transitionActive);

  // Freezing copies into the still picture and hides the live map.
  recorder_.Clear();
  RunThrough({Cmd({kCmdFreezeScreen})});
  EXPECT_EQ(TheMainInterpreter->screenUpdatesOn, 0);
  ASSERT_EQ(recorder_.Calls().size(), 1u);
  EXPECT_EQ(recorder_.Calls()[0].graph(), 42);
  RunThrough({Cmd({kCmdUnfreezeScreen})});
  EXPECT_EQ(TheMainInterpreter->screenUpdatesOn, 1);
}

// Each case runs one command and then checks the state it set. Some state is carried from case to
// case on purpose, so the order of the table matters.
TEST_F(ScreenCommands, WaitsShakesScrollsAndEffects) {
  MapState& map = *TheMapState;
  // The scroll back to the hero is limited by the map's size, so both dimensions must be set
  // before the cases run.
  map.map.header.width = 20;
  map.map.header.height = 30;
  Hero& hero = *TheHero;
  const int32_t c = ChipSize;
  struct Case {
    const char* what;
    EventCommand command;
    std::function<void()> check;
    bool goesOn = true;  // the list runs on in the same frame
  };
  // Builds a check from the expected scroll. The numbers are captured by value because the
  // returned lambda outlives this call. Distances are four units to a pixel, so 2 chips are 2 * 4
  // * c.
  const auto scroll = [&map](int32_t directionX, int32_t x, int32_t directionY, int32_t y) {
    return [&map, directionX, x, directionY, y] {
      EXPECT_EQ(map.mapScroll.directionX, directionX);
      EXPECT_EQ(map.mapScroll.remainingX, x);
      EXPECT_EQ(map.mapScroll.directionY, directionY);
      EXPECT_EQ(map.mapScroll.remainingY, y);
    };
  };
  // clang-format off
  const Case cases[] = {
      {"wait", Cmd({kCmdWait, 30}), [] { EXPECT_EQ(TheMainInterpreter->waitTicks, 29) << "its first frame counts"; },
       false},
      {"a wait of -5 from a variable does not wait", Cmd({kCmdWait, kVar}),
       [] { EXPECT_EQ(TheMainInterpreter->waitTicks, 0); }},
      {"a horizontal shake", Cmd({kCmdScreenShake, 3 | 2 << 4 | 1 << 8, 40}),
       [&map] {
         // Entry 1 is the horizontal shake and entry 0 must stay idle. The duration is one more
         // than the 40 frames given.
         EXPECT_EQ(map.screenShake[1].amplitude, 8);
         EXPECT_EQ(map.screenShake[1].speed, 4);
         EXPECT_EQ(map.screenShake[1].duration, 41);
         EXPECT_EQ(map.screenShake[0].duration, 0);
       }},
      {"stop both", Cmd({kCmdScreenShake, 2 << 8}),
       [&map] { EXPECT_EQ(map.screenShake[1].duration, 0); }},
      {"2 chips right", Cmd({kCmdScrollMap, 0 | 8 << 4, 2, 0}), scroll(6, 2 * 4 * c, 8, 0)},
      {"64 pixels right, 3 up", Cmd({kCmdScrollMap, 0 | 8 << 4 | 1 << 9, 64, -3}), scroll(6, 64 * 4, 8, 3 * 4)},
      {"chips past the 32-bit limits are held at them", Cmd({kCmdScrollMap, 0, kVar2, kVar3}),
       scroll(6, INT_MAX, 8, INT_MAX)},
      {"the wait bit holds the list while the scroll runs", Cmd({kCmdScrollMap, 1 << 8, 1, 0}),
       [] { EXPECT_EQ(TheSystemState->scrollWait, 1); }, false},
      {"back to the hero on a map 20 chips wide: x 0", Cmd({kCmdScrollMap, 1}),
       [&] {
         // The hero's y of 40 half chips is 20 chips; 7 chips less is 13, and at four units to a
         // pixel that is 52 * c, the same as (2 * 40 - 28) * c.
         EXPECT_EQ(map.mapScroll.remainingX, 0);
         // 7 chips above the hero at half chip 40 of a 30-row map.
         EXPECT_EQ(map.mapScroll.remainingY, (2 * 40 - 28) * c);
         EXPECT_EQ(TheSystemState->scrollWait, 0);
       }},
      {"lock", Cmd({kCmdScrollMap, 2}), [] { EXPECT_EQ(TheMainInterpreter->scrollLock, 1); }},
      {"unlock", Cmd({kCmdScrollMap, 3}), [] { EXPECT_EQ(TheMainInterpreter->scrollLock, 0); }},
      {"the hero flashes, its channels held at -100..100", Cmd({kCmdCharacterEffect, 1 | 0 << 4, 25, -2, 0, 150, -20, kVar}),
       [&hero] {
         // Each channel is held to its range and then stored with 100 added: 150 becomes 200, -20
         // becomes 80 and the variable's -5 becomes 95.
         EXPECT_EQ(hero.flashColour, 200 << 16 | 80 << 8 | 95);
         EXPECT_EQ(hero.flashRemaining, 25);
       }},
      {"the hero shakes", Cmd({kCmdCharacterEffect, 1 | 1 << 4, 6, -2, 0, 4, 2, 3}),
       [&hero] {
         EXPECT_EQ(hero.shakeAmplitudeX, 4);
         EXPECT_EQ(hero.shakeAmplitudeY, 2);
         EXPECT_EQ(hero.shakeSwings, 3);
       }},
      {"an event not on the map: nothing", Cmd({kCmdCharacterEffect, 1 | 0 << 4, 25, 77, 0, 0, 0, 0}),
       [&hero] { EXPECT_EQ(hero.flashRemaining, 25); }},
      {"the map zooms", Cmd({kCmdCharacterEffect, 2, 10, 0, 0, 320, 240, 200}),
       [&map] {
         EXPECT_EQ(map.zoom.targetPercent, 200);
         EXPECT_EQ(map.zoom.totalFrames, 10);
       }},
  };
  // clang-format on
  for (const Case& test : cases) {
    // -5 serves the wait and the flash channel. The two extremes serve the scroll, where INT_MIN
    // is the harder one: its positive counterpart does not fit in 32 bits, so the distance is held
    // at INT_MAX.
    SetVar(kVar, -5);
    SetVar(kVar2, INT_MAX);
    SetVar(kVar3, INT_MIN);
    map.scrollX = 0;
    map.scrollY = 0;
    // A scroll left over from the case before, or its wait flag, would otherwise show up in the
    // next check. Shakes, the flash and the lock are not reset: stopping both shakes needs the one
    // started before it, and the missing event's case expects the earlier flash still at 25.
    map.mapScroll = MapScroll();
    TheSystemState->scrollWait = 0;
    // The position behind the expected scroll back to the hero, in half chips.
    hero.x = 6;
    hero.y = 40;
    RunThrough({test.command});
    SCOPED_TRACE(test.what);
    test.check();
    // The plain wait and the scroll with its wait bit must leave the marker at 0; the other cases
    // must reach it in the same frame.
    EXPECT_EQ(Var(kDone), test.goesOn ? 1 : 0);
  }
}
