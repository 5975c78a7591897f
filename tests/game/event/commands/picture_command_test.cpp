// The picture command (150) and the effect command on pictures (290) run
// from command lists, and the variable command's picture values read from
// the list.
#include "game/display/display_objects.h"
#include "game/display/picture_list.h"
#include "game/display/picture_operations.h"
#include "tests/game/event/event_test.h"
#include "tests/support/graphics/running_graphics.h"
#include "tests/support/media/image_writers.h"

#include <climits>
#include <functional>
#include <string>
#include <vector>

using namespace commands;

namespace {

// Mode bits of int 1.
constexpr int32_t kShow = 0, kMove = 1, kErase = 2, kCancel = 3;
// Bits 4 to 7 of the mode int. None of these packers masks its argument, so a value above 15 would
// spill into the next field.
constexpr int32_t Kind(int32_t kind) { return kind << 4; }
constexpr int32_t Blend(int32_t blend) { return blend << 8; }
constexpr int32_t Anchor(int32_t anchor) { return anchor << 12; }
constexpr int32_t Relative(int32_t value) { return value << 16; }
constexpr int32_t ZoomMode(int32_t mode) { return mode << 20; }
// Bit 24 alone turns the range on. With it set but no range end int given, the command still acts
// on one picture.
constexpr int32_t kRange = 1 << 24;
// 100 in each of the three bytes. A show that leaves the colour out ends with colour targets of 0,
// 0, 0, so 100 stands for no change.
constexpr int32_t kNeutral = 100 << 16 | 100 << 8 | 100;

// IDs in this range passed as a number or position are read as variables, so the value held is
// used and not the ID.
constexpr int32_t kVar1 = 2000001, kVar2 = 2000002, kText1 = 3000001;

// A show or move: number, frames, size X and Y, pattern, opacity, x, y,
// zoom, angle, the string variable, colour, delay, range end; cut to the
// count of ints given.
EventCommand Picture150(int32_t mode, std::vector<int32_t> rest, std::string text = "Pic.bmp") {
  // The command code is int 0 and the mode int 1, so rest[0] lands in int 2. Every index named in
  // the cases counts from the command code.
  std::vector<int32_t> ints = {kCmdPicture, mode};
  ints.insert(ints.end(), rest.begin(), rest.end());
  return Cmd(ints, {text});
}
// Ints 2-12: number n at (x, y) over frames, every other value plain, the
// string variable's ID last.
std::vector<int32_t> ShowInts(int32_t n, int32_t x, int32_t y, int32_t frames = 0, int32_t textId = 0) {
  // Eleven values, which with the code and mode make the 13-int command. Anything added with With
  // therefore starts at int 13: colour, then delay in 14, then range end in 15.
  return {n, frames, 1, 1, 1, 255, x, y, 100, 0, textId};
}
std::vector<int32_t> With(std::vector<int32_t> ints, std::vector<int32_t> more) {
  ints.insert(ints.end(), more.begin(), more.end());
  return ints;
}

// Runs picture commands against the real global picture list, with image files on disk and
// graphics running, and gives the case checks public access to the resulting pictures.
class PictureCommand : public EventTest {
protected:
  // The base set-up comes first, and both images must be in the data folder before a command asks
  // for them. Pic.bmp is 64 by 32, and the variable command test relies on that width.
  void SetUp() override {
    EventTest::SetUp();
    folder_.Write("Data\\Pic.bmp", BmpFile(SamplePicture(64, 32, 1), 24, false));
    folder_.Write("Data\\Skin.bmp", BmpFile(SamplePicture(24, 24, 2), 24, false));
  }

public:  // for the cases' checks
  PictureList& List() { return *ThePictureList; }
  // Keeps the order of the list, so comparing the result checks the order of the pictures as well
  // as which ones exist.
  std::vector<int32_t> Numbers() {
    std::vector<int32_t> numbers;
    for (const Picture& p : List().pictures) numbers.push_back(p.number);
    return numbers;
  }
  // A missing number records a failure but does not stop the check. The static empty picture keeps
  // the returned reference valid, so later expectations compare against default fields instead of
  // following a null pointer.
  const Picture& At(int32_t number) {
    const Picture* p = FindPicture(List(), number);
    EXPECT_NE(p, nullptr) << number;
    static const Picture kNone;
    return p != nullptr ? *p : kNone;
  }
  RunningGraphics graphics_;
};

// One row of the table: the list to run and a check on what it leaves behind. The checks capture
// nothing and reach the pictures through the fixture they are handed.
struct CommandCase {
  std::string name;
  std::vector<EventCommand> list;
  std::function<void(PictureCommand&)> check;
  std::vector<std::pair<int32_t, int32_t>> variables = {};  // set before the run
};

// Each case starts with an empty picture list and runs its whole command list before the check, so
// the check sees the combined result of all its commands.
TEST_F(PictureCommand, CommandsToPictures) {
  // clang-format off
  const std::vector<CommandCase> cases = {
      {"a show with a range from 10 down to 5 shows 5 to 10 alike",
       {Picture150(kShow | kRange, With(ShowInts(10, 7, 8), {kNeutral, 0, 5}))},
       [](PictureCommand& t) {
         EXPECT_EQ(t.Numbers(), (std::vector<int32_t>{5, 6, 7, 8, 9, 10}));
         for (int32_t n = 5; n <= 10; ++n) EXPECT_EQ(t.At(n).x.target, 7);
       }},
      {"a range without its end int is one picture",
       {Picture150(kShow | kRange, With(ShowInts(3, 0, 0), {kNeutral, 0}))},
       [](PictureCommand& t) { EXPECT_EQ(t.Numbers(), (std::vector<int32_t>{3})); }},
      {"13 ints: the neutral colour, no delay",
       {Picture150(kShow, ShowInts(1, 0, 0))},
       [](PictureCommand& t) {
         EXPECT_EQ(t.At(1).colourTarget, (std::array<int32_t, 3>{0, 0, 0}));
         EXPECT_TRUE(t.At(1).delayed.empty());
         EXPECT_EQ(t.At(1).hidden, 0);
       }},
      {"colour and delay from ints 13 and 14",
       {Picture150(kShow, With(ShowInts(1, 0, 0), {0 << 16 | 100 << 8 | 200, 3}))},
       [](PictureCommand& t) {
         // The assertion leaves the lambda when the queue is not exactly one long, which keeps the
         // [0] below in bounds.
         ASSERT_EQ(t.At(1).delayed.size(), 1u);
         // A queued entry has its own int layout: the delay is at 0 and the packed colour at 14,
         // here 100 * 256 + 200 = 25800.
         EXPECT_EQ(t.At(1).delayed[0].ints[0], 3);
         EXPECT_EQ(t.At(1).delayed[0].ints[14], 0 << 16 | 100 << 8 | 200);
         EXPECT_EQ(t.At(1).delayed[0].text, "Pic.bmp");
       }},
      {"blend, anchor and zoom mode from the mode bits",
       {Picture150(kShow | Blend(2) | Anchor(1) | ZoomMode(1), ShowInts(1, 0, 0)),
        Picture150(kMove | Blend(15) | ZoomMode(1), {1, 0, 0, 0, 1, 255, 0, 0, 250, 0, 0})},
       [](PictureCommand& t) {
         // The move's blend of 15 leaves the 2 set by the show. Its zoom of 250 in zoom mode 1
         // reaches only the Y axis, so X stays at 100.
         EXPECT_EQ(t.At(1).blend.target, 2);
         EXPECT_EQ(t.At(1).anchor, 1);
         EXPECT_EQ(t.At(1).zoomX.target, 100);
         EXPECT_EQ(t.At(1).zoomY.target, 250);
       }},
      {"relative 1 adds to the position, 2 places it",
       {Picture150(kShow, ShowInts(1, 10, 20)), Picture150(kShow, ShowInts(2, 10, 20)),
        Picture150(kMove | Relative(1), {1, 0, 0, 0, 1, 255, 5, 5, 100, 0, 0}),
        Picture150(kMove | Relative(2), {2, 0, 0, 0, 1, 255, 5, 5, 100, 0, 0})},
       [](PictureCommand& t) {
         // Both pictures start at x 10 and move by 5: relative 1 gives 10 + 5 = 15, relative 2
         // gives plain 5.
         EXPECT_EQ(t.At(1).x.target, 15);
         EXPECT_EQ(t.At(2).x.target, 5);
       }},
      {"values read through variables anew for each number",
       {SetTo(kVar1, 40), Picture150(kShow | kRange, With(ShowInts(1, kVar1, 0), {kNeutral, 0, 2}))},
       [](PictureCommand& t) {
         EXPECT_EQ(t.At(1).x.target, 40);
         EXPECT_EQ(t.At(2).x.target, 40);
       }},
      {"kind 1: the file named by a string variable",
       {Picture150(kShow | Kind(1), ShowInts(1, 0, 0, 0, kText1), "")},
       [](PictureCommand& t) { EXPECT_EQ(t.At(1).currentFileName, "Pic.bmp"); }},
      {"kind 3: a window frame of the given size",
       {Picture150(kShow | Kind(3), {1, 0, 90, 40, 1, 255, 0, 0, 100, 0, 0}, "Skin.bmp")},
       [](PictureCommand& t) {
         EXPECT_EQ(t.At(1).windowPicture, 1);
         EXPECT_EQ(t.At(1).sizeX, 90);
         EXPECT_EQ(t.At(1).cells.size(), 9u);
       }},
      {"kind 2: the text as expanded when the command ran",
       {SetTo(kVar2, 77), Picture150(kShow | Kind(2), ShowInts(1, 0, 0), "n=\\v[2]"), SetTo(kVar2, 5)},
       [](PictureCommand& t) {
         // The last command sets the variable to 5 after the show, so 77 here proves that the text
         // was expanded at the show and not later.
         EXPECT_EQ(t.At(1).stringPicture, 1);
         EXPECT_EQ(t.At(1).textState.sourceText, "n=77");
       }},
      {"operation 4 and kind 4 do nothing and the next command runs",
       {Picture150(4, ShowInts(1, 0, 0)), Picture150(kShow | Kind(4), ShowInts(2, 0, 0)), SetTo(kVar2, 9)},
       [](PictureCommand& t) {
         EXPECT_TRUE(t.Numbers().empty());
         EXPECT_EQ(Var(kVar2), 9);
       }},
      {"erase with a range, frames and delay",
       {Picture150(kShow | kRange, With(ShowInts(1, 0, 0), {kNeutral, 0, 3})),
        Cmd({kCmdPicture, kErase | kRange, 3, 10, 0, kNeutral, 2}),
        Cmd({kCmdPicture, kErase, 1, 6, 2})},
       [](PictureCommand& t) {
         // The first erase runs from 3 down to 2 over 10 frames, with its delay in int 4 and range
         // end in int 6. The second has a delay of 2, so it waits in picture 1's queue.
         EXPECT_EQ(t.At(2).erasing, 1);
         EXPECT_EQ(t.At(2).total, 10);
         EXPECT_EQ(t.At(3).erasing, 1);
         EXPECT_EQ(t.At(1).delayed.size(), 1u);
       }},
      {"cancel with a range empties the queues",
       {Picture150(kShow | kRange, With(ShowInts(1, 0, 0), {kNeutral, 5, 2})),
        Cmd({kCmdPicture, kCancel | kRange, 2, 1})},
       [](PictureCommand& t) {
         // The shows had a delay of 5 and so were queued. The cancel gives its range backwards, 2
         // to 1, with the end in int 3.
         EXPECT_TRUE(t.At(1).delayed.empty());
         EXPECT_TRUE(t.At(2).delayed.empty());
       }},
      {"a range ending at the largest int ends",
       {Picture150(kShow | kRange, With(ShowInts(kVar1, 0, 0), {kNeutral, 0, kVar2})),
        Cmd({kCmdPicture, kCancel | kRange, kVar2, kVar1}),
        Cmd({kCmdPicture, kErase | kRange, kVar1, 0, 0, kNeutral, kVar2})},
       [](PictureCommand& t) {
         // No int lies above the last number, so a loop that tests n <= last after counting up
         // would never end. Show, cancel and erase each walk such a range.
         EXPECT_EQ(t.Numbers(), (std::vector<int32_t>{INT_MAX - 2, INT_MAX - 1, INT_MAX}));
         EXPECT_EQ(t.At(INT_MAX).erasing, 1);
       },
       {{kVar1, INT_MAX - 2}, {kVar2, INT_MAX}}},
      {"effects on a range of pictures",
       {Picture150(kShow | kRange, With(ShowInts(1, 0, 0), {kNeutral, 0, 3})),
        Cmd({kCmdCharacterEffect, 0 | 2 << 4, 10, 2, 3, 4, 5, 0})},
       [](PictureCommand& t) {
         // Ints 3 and 4 are the first and last picture, 2 and 3, so picture 1 stays untouched.
         // Ints 5 and 6 are the offsets.
         EXPECT_EQ(t.At(1).offsetTotal, 0);
         EXPECT_EQ(t.At(2).offsetX.target, 4);
         EXPECT_EQ(t.At(3).offsetY.target, 5);
         EXPECT_EQ(t.At(3).offsetTotal, 10);
       }},
      {"effects on a range ending at the largest int end; a first above the last is none",
       {Picture150(kShow | kRange, With(ShowInts(kVar1, 0, 0), {kNeutral, 0, kVar2})),
        Cmd({kCmdCharacterEffect, 0 | 3 << 4, 4, kVar1, kVar2, 2, 2, 1}),
        Cmd({kCmdCharacterEffect, 0 | 0 << 4, 4, kVar2, kVar1, 50, 50, 50})},
       [](PictureCommand& t) {
         // The shake covers both pictures. The flash gives its first as INT_MAX and its last as
         // one less, and unlike the ranges of command 150 it is not turned round, so no flash
         // starts.
         EXPECT_EQ(t.At(INT_MAX).shakeCount, 1);
         EXPECT_EQ(t.At(INT_MAX - 1).shakeCount, 1);
         EXPECT_EQ(t.At(INT_MAX).flashTotal, 0);
       },
       {{kVar1, INT_MAX - 1}, {kVar2, INT_MAX}}},
  };
  // clang-format on
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Pictures and the string variable start fresh for each case, but number variables keep what
    // earlier cases left. A case must set each one it reads.
    ClearPictureList(List(), true);
    SetText(kText1, "Pic.bmp");
    for (const auto& [id, value] : c.variables) SetVar(id, value);
    Run(c.list);
    c.check(*this);
  }
}

// Int 3 of the variable command is the picture number and int 4 selects the value. Selector 2
// gives the width of Pic.bmp, 64, and selector 5 is still 0 at the start of the 10-frame show.
TEST_F(PictureCommand, TheVariableCommandReadsPictureValues) {
  const CommandList list = {Picture150(kShow, ShowInts(4, 30, 40, 10)),
                            Cmd({kCmdVariableOperationPlus, kVar1, 0x4000, 4, 2}),
                            Cmd({kCmdVariableOperationPlus, kVar2, 0x4000, 4, 5})};
  Run(list);
  EXPECT_EQ(Var(kVar1), 64);
  EXPECT_EQ(Var(kVar2), 0) << "a new picture fades in";
  const CommandList missing = {Cmd({kCmdVariableOperationPlus, kVar1, 0x4000, 5, 0})};
  Run(missing);
  // The variable held 64 from the first list, so -1 shows that asking for picture 5, which does
  // not exist, writes a result and does not skip the command.
  EXPECT_EQ(Var(kVar1), -1);
}

}  // namespace
