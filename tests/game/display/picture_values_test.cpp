// Picture values through the operations and the frame's updates, read as
// the variable command reads them: tables of operations and frame counts
// to values.
#include "game/data/state/game_values.h"
#include "game/display/picture_effects.h"
#include "tests/game/display/picture_fixture.h"
#include "tests/support/graphics/draw_recorder.h"

#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Values5 = std::array<int32_t, 5>;  // x, y, opacity, angle, zoom

// The fields not set here keep their defaults, which the tables below read once settled as opacity
// 255, angle 0 and zoom 100.
PictureValues At(int32_t x, int32_t y, int32_t frames) {
  PictureValues v;
  v.x = x;
  v.y = y;
  v.frames = frames;
  return v;
}

// One row: the operations run on an emptied list, then picture 1 is read after each count of
// updates. Five values of -1 stand for a picture that is not in the list.
struct ValueCase {
  std::string name;
  int frameStep;
  std::function<void(PictureList&)> operations;
  // After each count of updates (counted from the operations): the values.
  std::vector<std::pair<int, Values5>> after;
};

class PictureValuesTest : public PictureTest {};

// A value moves as target - (target - start) x remaining / total in whole numbers, so a fade to
// 255 reads 255 - 255 x 15 / 30 = 255 - 127 = 128 halfway, not 127. An operation over 0 frames
// reads as its target at once, before any update.
TEST_F(PictureValuesTest, OperationsAndFramesGiveTheValues) {
  const auto show = [](PictureList& list, int32_t number, const PictureValues& v) {
    ShowPicture(list, number, "Pic.bmp", 1, 1, v, false);
  };
  // clang-format off
  const std::vector<ValueCase> cases = {
      {"a new picture fades in at its place", 1, [&](PictureList& l) { show(l, 1, At(10, 20, 30)); },
       {{0, {10, 20, 0, 0, 100}}, {15, {10, 20, 128, 0, 100}}, {30, {10, 20, 255, 0, 100}},
        {31, {10, 20, 255, 0, 100}}}},
      {"a re-show of a settled picture moves but does not fade in", 1,
       [&](PictureList& l) {
         show(l, 1, At(10, 20, 0));
         // This update settles the first show, so the second one starts from x 10 and opacity 255:
         // after 15 of 30 frames x is 50 - 40 x 15 / 30 = 30 and the opacity has not moved.
         UpdatePictures(l);
         show(l, 1, At(50, 20, 30));
       },
       {{0, {10, 20, 255, 0, 100}}, {15, {30, 20, 255, 0, 100}}, {30, {50, 20, 255, 0, 100}}}},
      {"frame step 1 counts 5, 4, 3, 2, 1, 0, -1", 1,
       [&](PictureList& l) {
         show(l, 1, At(0, 0, 0));
         UpdatePictures(l);
         // One update leaves 4 of 5 frames, so x is 50 - 50 x 4 / 5 = 10.
         MovePicture(l, 1, At(50, 0, 5));
       },
       {{0, {0, 0, 255, 0, 100}}, {1, {10, 0, 255, 0, 100}}, {4, {40, 0, 255, 0, 100}}, {5, {50, 0, 255, 0, 100}}}},
      {"frame step 2 counts 5, 3, 1, -1", 2,
       [&](PictureList& l) {
         show(l, 1, At(0, 0, 0));
         UpdatePictures(l);
         // Each update takes 2 off the count: 3 left gives 50 - 50 x 3 / 5 = 20, 1 left gives 40,
         // and the step past 0 lands on the target rather than beyond it.
         MovePicture(l, 1, At(50, 0, 5));
       },
       {{0, {0, 0, 255, 0, 100}}, {1, {20, 0, 255, 0, 100}}, {2, {40, 0, 255, 0, 100}}, {3, {50, 0, 255, 0, 100}}}},
      {"keep values leave their targets", 1,
       [&](PictureList& l) {
         PictureValues v = At(0, 0, 0);
         v.opacity = 200;
         v.angle = 300;
         v.zoomX = v.zoomY = 150;
         show(l, 1, v);
         v.opacity = 128;
         v.angle = kPictureKeepValue;
         v.zoomX = kPictureKeepValue;
         // The changed zoom Y cannot show in the value read afterwards: the zoom X was kept at
         // 150, and the zoom Y is read only when the zoom X is exactly 100.
         v.zoomY = 50;
         MovePicture(l, 1, v);
       },
       {{0, {0, 0, 128, 300, 150}}}},
      {"keep values of a new show start at their targets", 1,
       [&](PictureList& l) {
         PictureValues v = At(0, 0, 10);
         // A new picture has no earlier value to keep, so the angle reads 0 and the zoom 100 from
         // the start, while the opacity still fades in over the 10 frames.
         v.angle = kPictureKeepValue;
         SetZoomsOfMode(v, kPictureKeepValue, 0);
         show(l, 1, v);
       },
       {{0, {0, 0, 0, 0, 100}}, {5, {0, 0, 128, 0, 100}}}},
      {"zoom mode 1 turns only the zoom Y", 1,
       [&](PictureList& l) {
         PictureValues v = At(0, 0, 0);
         SetZoomsOfMode(v, 200, 1);
         show(l, 1, v);
       },
       {{0, {0, 0, 255, 0, 200}}}},
      {"zoom mode 2 turns only the zoom X", 1,
       [&](PictureList& l) {
         PictureValues v = At(0, 0, 0);
         SetZoomsOfMode(v, 150, 2);
         show(l, 1, v);
       },
       {{0, {0, 0, 255, 0, 150}}}},
      {"a relative move adds to the position", 1,
       [&](PictureList& l) {
         show(l, 1, At(10, 20, 0));
         PictureValues v = At(5, -5, 0);
         // The given place is taken as a distance from the present one: 10 + 5 and 20 - 5 both
         // give 15.
         v.relative = true;
         MovePicture(l, 1, v);
       },
       {{0, {15, 15, 255, 0, 100}}}},
      {"a delay of 1 runs in the second update", 1,
       [&](PictureList& l) {
         show(l, 1, At(10, 20, 0));
         PictureValues v = At(40, 20, 0);
         // The first update leaves the move queued and the second runs it; being over 0 frames, it
         // then reads as its target straight away.
         v.delay = 1;
         MovePicture(l, 1, v);
       },
       {{0, {10, 20, 255, 0, 100}}, {1, {10, 20, 255, 0, 100}}, {2, {40, 20, 255, 0, 100}}}},
      {"an erase over 0 frames ends in its update", 1,
       [&](PictureList& l) {
         show(l, 1, At(10, 20, 0));
         ErasePicture(l, 1, 0, 0, kNeutralPackedColour);
       },
       {{1, {-1, -1, -1, -1, -1}}}},
      {"a move of a number not shown inserts nothing", 1,
       [&](PictureList& l) { MovePicture(l, 3, At(1, 1, 0)); }, {{0, {-1, -1, -1, -1, -1}}}},
      {"the value rule takes its product in 64 bits", 1,
       [&](PictureList& l) {
         show(l, 1, At(2000000000, 0, 0));
         UpdatePictures(l);
         // The way from 2000000000 to -2000000000 is 4000000000, already past 32 bits before it is
         // multiplied by the remaining count. Halfway the result is -2000000000 + 4000000000 x 500
         // / 1000 = 0.
         MovePicture(l, 1, At(-2000000000, 0, 1000));
       },
       {{500, {0, 0, 255, 0, 100}}, {1000, {-2000000000, 0, 255, 0, 100}}}},
  };
  // clang-format on
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearPictureList(List(), true);
    // Set before the operations, because some of them run an update of their own that must already
    // count in this step.
    FrameStep = c.frameStep;
    c.operations(List());
    int done = 0;
    for (const auto& [updates, values] : c.after) {
      // The counts in a row are running totals, so only the difference from the last one is run;
      // they must be listed in rising order.
      Updates(updates - done);
      done = updates;
      EXPECT_EQ(Values(1), values) << "after " << updates;
    }
  }
  // The frame step is a global that outlives the test. The checks above do not return early on a
  // failed comparison, so this line is still reached.
  FrameStep = 1;
}

TEST_F(PictureValuesTest, TheListKeepsNumbersInOrderAndReadsMissingOnesAsMinusOne) {
  // Number 5 is shown twice and must replace itself rather than add a second entry; the others
  // arrive out of order.
  for (int32_t n : {5, 2, 9, 5}) Show(n, At(0, 0, 0));
  std::vector<int32_t> numbers;
  for (const Picture& p : List().pictures) numbers.push_back(p.number);
  EXPECT_EQ(numbers, (std::vector<int32_t>{2, 5, 9}));
  for (int32_t kind = 0; kind <= 8; ++kind) EXPECT_EQ(GetPictureInfo(List(), 4, kind), -1) << kind;
  EXPECT_EQ(GetPictureInfo(List(), 5, 8), -1);
  // The width and height of a file picture are its cell's, whatever its zoom.
  PictureValues zoomed = At(0, 0, 0);
  zoomed.zoomX = zoomed.zoomY = 300;
  MovePicture(List(), 5, zoomed);
  // Pic.bmp shown as a single cell is 64 x 32, and the zoom of 300, reached at once over 0 frames,
  // must not turn that into 192 x 96.
  EXPECT_EQ(GetPictureInfo(List(), 5, 2), 64);
  EXPECT_EQ(GetPictureInfo(List(), 5, 3), 32);
  EXPECT_EQ(GetPictureInfo(List(), 5, 4), 1);
}

TEST_F(PictureValuesTest, ZoomReadsTheZoomXUnlessItIsExactly100) {
  Picture p;
  // A remaining count of -1 marks a settled picture, whose values read as their targets.
  p.remaining = -1;
  p.zoomX = {150, 150};
  p.zoomY = {80, 80};
  EXPECT_EQ(ReadPictureValue(p, 7), 150);
  p.zoomX = {100, 100};
  EXPECT_EQ(ReadPictureValue(p, 7), 80);
  // A total of 0 reads as 1.
  p.x = {10, 30};
  // Each pair holds the target first and the start second. With a total of 0 taken as 1, x is 10 -
  // (10 - 30) x 1 / 1 = 30, the start, and nothing is divided by zero.
  p.remaining = 1;
  p.total = 0;
  EXPECT_EQ(ReadPictureValue(p, 0), 30);
  // A window picture's width is its window width at the zoom.
  p.windowPicture = 1;
  p.sizeX = 90;
  // The transition set above is still running, but equal start and target keep the zoom at 150, so
  // the width is 90 x 150 / 100 = 135.
  p.zoomX = {150, 150};
  EXPECT_EQ(ReadPictureValue(p, 2), 135);
}

TEST_F(PictureValuesTest, DelayedCommandsAndErases) {
  // After the delays are cancelled, a newly delayed show runs with its own
  // file.
  PictureValues delayed = At(0, 0, 0);
  delayed.delay = 5;
  Show(1, delayed);
  CancelPictureDelays(List(), 1);
  // The cancelled show would have waited 5 updates; this one waits 1 and so runs in the second of
  // the two updates below.
  delayed.delay = 1;
  ShowPicture(List(), 1, "Other.bmp", 1, 1, delayed, false);
  Updates(2);
  ASSERT_NE(FindPicture(List(), 1), nullptr);
  EXPECT_EQ(FindPicture(List(), 1)->currentFileName, "Other.bmp");
  // A width of 30 can only come from Other.bmp, since a cell of Pic.bmp is 64 wide here.
  EXPECT_EQ(GetPictureInfo(List(), 1, 2), 30);

  // An erase with the keep bit keeps the colour constant while it fades;
  // a second erase changes nothing.
  PictureValues red = At(0, 0, 0);
  // Red, green and blue are packed from the high byte down, and 100 is neutral, so only the red
  // differs from an untinted picture.
  red.colour = 200 << 16 | 100 << 8 | 100;
  Show(2, red);
  ErasePicture(List(), 2, 10, 0, kNeutralPackedColour | kPictureKeepColour);
  ErasePicture(List(), 2, 30, 0, kNeutralPackedColour);
  // This reference must not be read once the updates below have removed the picture, which is why
  // the later checks look the number up again.
  const Picture& erasing = *FindPicture(List(), 2);
  // 200 is (200 - 100) x 2.55 truncated: 254.
  EXPECT_EQ(erasing.colourTarget, (std::array<int32_t, 3>{254, 0, 0}));
  EXPECT_EQ(erasing.colourStart, erasing.colourTarget);
  // The total is still the first erase's 10, not the 30 of the second, so the picture stays
  // through nine updates and goes in the tenth.
  EXPECT_EQ(erasing.total, 10);
  Updates(9);
  EXPECT_NE(FindPicture(List(), 2), nullptr);
  Updates(1);
  EXPECT_EQ(FindPicture(List(), 2), nullptr);
}

// What a show or move sets: each value's start and target, the anchor, the
// tone and the transition's length.
auto SetValues(const Picture& p) {
  // The tuple holds copies, so a result stays as it was when later updates change the picture. The
  // remaining count is left out because it runs down with the updates. A new picture value has to
  // be added here, or losing it in the delay queue would go unnoticed.
  return std::tuple(p.x, p.y, p.pattern, p.opacity, p.blend, p.zoomX, p.zoomY, p.angle, p.anchor, p.colourStart,
                    p.colourTarget, p.total);
}

// A delayed show, string show or move, once it runs, sets the picture as the
// same command without the delay does: every value is queued and read back
// in its own place.
TEST_F(PictureValuesTest, ADelayedCommandRunsWithEveryValueItWasGiven) {
  // clang-format off
  const PictureValues given{.x = 11, .y = -12, .pattern = 2, .opacity = 77, .blend = 1, .frames = 4,
                            .zoomX = 130, .zoomY = 90, .angle = 450, .anchor = 1,
                            .colour = 60 << 16 | 140 << 8 | 100, .relative = true};
  // clang-format on
  struct Case {
    const char* name;
    std::function<void(PictureList&, int32_t, const PictureValues&)> command;
  };
  const Case cases[] = {
      {"file show",
       [](PictureList& l, int32_t n, const PictureValues& v) { ShowPicture(l, n, "Other.bmp", 2, 1, v, false); }},
      {"string show", [](PictureList& l, int32_t n, const PictureValues& v) { ShowStringPicture(l, n, "Text", v); }},
      {"move", [](PictureList& l, int32_t n, const PictureValues& v) { MovePicture(l, n, v); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both numbers begin from the same picture at (3, 4), since the given values are relative:
    // each command must end with the target (14, -8).
    for (const int32_t number : {1, 2}) ShowPicture(List(), number, "Pic.bmp", 2, 1, At(3, 4, 0), false);
    Updates(1);
    c.command(List(), 1, given);
    PictureValues delayed = given;
    delayed.delay = 1;
    c.command(List(), 2, delayed);
    // Taken before any further update, straight after the undelayed command, to compare with
    // picture 2 once its queued command has run.
    const auto undelayed = SetValues(*FindPicture(List(), 1));
    Updates(1);
    // After one update the command must still be waiting; without this check, a delay that was
    // ignored would pass the comparison below.
    ASSERT_EQ(FindPicture(List(), 2)->delayed.size(), 1u);
    Updates(1);
    ASSERT_TRUE(FindPicture(List(), 2)->delayed.empty());
    EXPECT_EQ(SetValues(*FindPicture(List(), 2)), undelayed);
  }
}

TEST_F(PictureValuesTest, AFileThatCannotBeReadRemovesThePictureAtTheNextUpdate) {
  Show(1, At(0, 0, 0));
  ShowPicture(List(), 1, "Missing.bmp", 1, 1, At(0, 0, 0), false);
  // The failed show does not remove the picture itself; it stays in the list until the next
  // update, which also leaves a single message box.
  EXPECT_NE(FindPicture(List(), 1), nullptr);
  Updates(1);
  EXPECT_EQ(FindPicture(List(), 1), nullptr);
  EXPECT_EQ(hooks_.MessageBoxes().size(), 1u);
  // A pattern past the cells: the banner, the transition left as it was.
  PictureValues pattern = At(0, 0, 7);
  pattern.pattern = 3;
  Show(2, pattern);
  // The refused show asked for 7 frames, and a total of 0 proves that none of its transition was
  // taken over.
  EXPECT_EQ(FindPicture(List(), 2)->total, 0);
  EXPECT_EQ(BannerLines().size(), 1u);
}

// The effects, each counting down by one per update.
struct EffectCase {
  std::string name;
  std::function<void(Picture&)> setUp;  // on a settled picture
  int updates;
  // The point and the percent are compared only when a zoom is expected, so a row without one need
  // not give them.
  PictureEffectsNow expected;
};

// Tone parts are scaled by 2.55 and truncated towards zero: the flash of 100 and -100 starts near
// 255 and -255, and with 2 of 4 updates left reads 127 and -127.
TEST(PictureEffects, EffectValuesAfterUpdates) {
  // clang-format off
  const std::vector<EffectCase> cases = {
      {"a flash fades over its updates",
       [](Picture& p) { ApplyPictureEffect(p, 0, 100, 0, -100, 4); }, 2,
       {.tone = {127, 0, -127}}},
      {"a second tone starts from the tone shown halfway",
       [](Picture& p) {
         ApplyPictureEffect(p, 1, 100, 0, 0, 10);
         // Five of ten steps bring the first tone to 127. The row runs no update after the second
         // call, so it reads exactly where that call starts.
         for (int i = 0; i < 5; ++i) StepPictureEffects(p);
         ApplyPictureEffect(p, 1, 0, 0, 0, 10);
       },
       0, {.tone = {127, 0, 0}}},
      {"an offset is reached over its updates",
       [](Picture& p) { ApplyPictureEffect(p, 2, 40, -20, 0, 4); }, 1, {.offsetX = 10, .offsetY = -5}},
      {"a zoom from 100 percent moves only the percent",
       [](Picture& p) { ApplyPictureEffect(p, 4, 320, 240, 200, 10); }, 5,
       {.zooms = true, .pointX = 320, .pointY = 240, .percent = 150}},
      {"a shake of count 0 shakes nothing", [](Picture& p) { ApplyPictureEffect(p, 3, 10, 10, 0, 4); }, 1, {}},
      {"an effect kind 5 changes nothing", [](Picture& p) { ApplyPictureEffect(p, 5, 10, 10, 10, 4); }, 0, {}},
      // A save can hold a total of 0 with time remaining: taken as 1.
      {"a tone total of 0 reads as 1",
       [](Picture& p) {
         // Target first, then start. The expected value stays in doubles until its single cast
         // because 100 x 2.55 falls just below 255, and truncating earlier would give 254 and
         // another result.
         p.effectTone = {200 << 16 | 100 << 8 | 100, kNeutralPackedColour};
         p.effectToneRemaining = 5;
         p.effectToneTotal = 0;
       },
       0, {.tone = {static_cast<int32_t>((200 - 100) * 2.55 - (200 - 100) * 2.55 * 5 / 1), 0, 0}}},
      {"a zoom total of 0 reads as 1",
       [](Picture& p) {
         p.zoomPercent = {200, 100};
         p.zoomPointX = {10, 10};
         p.zoomPointY = {20, 20};
         // More time left than the total carries the value back past its start: 200 - (200 - 100)
         // x 2 / 1 = 0 percent.
         p.zoomRemaining = 2;
         p.zoomTotal = 0;
       },
       0, {.zooms = true, .pointX = 10, .pointY = 20, .percent = 0}},
      {"a shake interval below 1 gives no offset",
       [](Picture& p) {
         p.shakeAmplitudeX = 8;
         p.shakeCount = 3;
         // With count, timer and amplitude all set, only the interval of 0 can be what holds the
         // offset at nothing.
         p.shakeInterval = 0;
         p.shakeTimer = 5;
       },
       0, {}},
      {"an offset's product is taken in 64 bits",
       [](Picture& p) {
         // The distance of 4000000000 does not fit in 32 bits; in 64 bits the offset is 2000000000
         // - 4000000000 x 2 / 4 = 0.
         p.offsetX = {2000000000, -2000000000};
         p.offsetRemaining = 2;
         p.offsetTotal = 4;
       },
       0, {.offsetX = 0}},
  };
  // clang-format on
  for (const EffectCase& c : cases) {
    SCOPED_TRACE(c.name);
    Picture p;
    p.remaining = -1;
    c.setUp(p);
    for (int i = 0; i < c.updates; ++i) StepPictureEffects(p);
    const PictureEffectsNow now = EffectsNow(p);
    EXPECT_EQ(now.tone, c.expected.tone);
    EXPECT_EQ(now.offsetX, c.expected.offsetX);
    EXPECT_EQ(now.offsetY, c.expected.offsetY);
    EXPECT_EQ(now.zooms, c.expected.zooms);
    if (c.expected.zooms) {
      EXPECT_EQ(now.pointX, c.expected.pointX);
      EXPECT_EQ(now.pointY, c.expected.pointY);
      EXPECT_EQ(now.percent, c.expected.percent);
    }
  }
}

TEST(PictureEffects, AShakeOfThreeSwingsOutAndBackAlternating) {
  Picture p;
  ApplyPictureEffect(p, 3, 6, 0, 3, 2);  // 3 swings of 4 updates, amplitude 6
  std::vector<int32_t> offsets;
  // Each swing takes 2 updates out and 2 back, so three swings take 12; the thirteenth read sees
  // the picture at rest. Reading before stepping puts the unmoved 0 first.
  for (int i = 0; i < 13; ++i) {
    offsets.push_back(EffectsNow(p).offsetX);
    StepPictureEffects(p);
  }
  EXPECT_EQ(offsets, (std::vector<int32_t>{0, 3, 6, 3, 0, -3, -6, -3, 0, 3, 6, 3, 0}));
  EXPECT_EQ(p.shakeCount, 0);
}

}  // namespace

namespace {

// Operations, then a number of updates, then the draw calls of layer 0
// (graphs left out).
struct FrameDrawCase {
  std::string name;
  std::function<void(PictureList&)> operations;
  int updates;
  std::vector<std::string> calls;
};

TEST_F(PictureValuesTest, OperationsAndFramesGiveTheDrawCalls) {
  // Two cells across the 64 x 32 file make each cell 32 x 32, so a picture at (10, 20) fills 10,20
  // to 42,52.
  const auto show = [](PictureList& list, const PictureValues& v) { ShowPicture(list, 1, "Pic.bmp", 2, 1, v, false); };
  const std::vector<std::string> restore = {"blend 0,255", "bright 255,255,255"};
  // A drawn picture makes five calls: its blend, its brightness, the draw, and the two that put
  // the neutral state back. An empty list in the table therefore means that even the restoring
  // calls are absent.
  const auto pass = [&](const std::string& blend, const std::string& draw) {
    std::vector<std::string> calls = {blend, "bright 255,255,255", draw};
    calls.insert(calls.end(), restore.begin(), restore.end());
    return calls;
  };
  const auto reanchor = [&](PictureList& l) {
    show(l, PictureValues{.x = 100, .y = 50, .zoomX = 200});
    UpdatePictures(l);
    // The place runs from (132, 66) to (100, 50). After one update of four it is (124, 62), and
    // taking off half the zoomed 64 x 32 size gives the corner (92, 46); after three it is (108,
    // 54), corner (76, 38).
    show(l, PictureValues{.x = 100, .y = 50, .frames = 4, .zoomX = 200, .anchor = 1});
  };
  // clang-format off
  const std::vector<FrameDrawCase> cases = {
      {"a new picture half faded in", [&](PictureList& l) { show(l, At(10, 20, 4)); }, 2,
       pass("blend 1,128", "stretched 10,20,42,52")},
      {"settled after its frames", [&](PictureList& l) { show(l, At(10, 20, 4)); }, 5,
       pass("blend 0,255", "stretched 10,20,42,52")},
      {"an erase over 0 frames is never drawn erasing",
       [&](PictureList& l) {
         show(l, At(10, 20, 0));
         ErasePicture(l, 1, 0, 0, kNeutralPackedColour);
       },
       1, {}},
      {"a delayed show is not drawn before it runs",
       [&](PictureList& l) {
         PictureValues v = At(10, 20, 0);
         v.delay = 1;
         show(l, v);
       },
       1, {}},
      {"a delayed show is drawn once it ran",
       [&](PictureList& l) {
         PictureValues v = At(10, 20, 0);
         v.delay = 1;
         show(l, v);
       },
       2, pass("blend 0,255", "stretched 10,20,42,52")},
      {"a turn from 900 back to 0 is still turned when it ends",
       [&](PictureList& l) {
         PictureValues v = At(10, 20, 0);
         v.angle = 900;
         show(l, v);
         UpdatePictures(l);
         v.angle = 0;
         v.frames = 3;
         // Four updates end the 3-frame turn at angle 0, yet the draw is still the rotated one,
         // placed by the cell's centre: (10 + 16, 20 + 16) = (26, 36).
         MovePicture(l, 1, v);
       },
       4, pass("blend 0,255", "rotated 26,36 x1 a0")},
      // Shown at (100, 50) by its top-left at zooms 200 and 100, then again
      // by its centre over 4 frames: the start moves by half a 32 x 32 cell
      // at the start zooms, (+32, +16), so the start corner stays at
      // (100, 50); the target corner is (100 - 32, 50 - 16).
      {"a re-show with a new anchor, a quarter of the way", reanchor, 1, pass("blend 1,255", "stretched 92,46,156,78")},
      {"a re-show with a new anchor, three quarters of the way", reanchor, 3,
       pass("blend 1,255", "stretched 76,38,140,70")},
      {"pattern 2 of two cells", [&](PictureList& l) {
         PictureValues v = At(0, 0, 0);
         // The last pattern the two cells allow; the drawn size is that of one cell, not of the
         // whole 64 x 32 file.
         v.pattern = 2;
         show(l, v);
       },
       1, pass("blend 0,255", "stretched 0,0,32,32")},
  };
  // clang-format on
  for (const FrameDrawCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearPictureList(List(), true);
    c.operations(List());
    Updates(c.updates);
    // Made only after the operations and updates, and anew for each row, so that it holds nothing
    // but the calls of this one layer draw.
    DrawRecorder recorder(false);
    DrawPictureLayer(List(), 0);
    std::vector<std::string> calls;
    for (const RecordedDrawCall& call : recorder.Calls()) calls.push_back(call.Text());
    EXPECT_EQ(calls, c.calls);
  }
}

}  // namespace
