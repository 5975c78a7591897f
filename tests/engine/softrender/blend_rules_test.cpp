// The worked examples of the 32-bit and 16-bit blend rules, one table each,
// and the packed operations against their field-by-field definitions.
#include "tests/engine/softrender/draw_row.h"
#include "tests/engine/softrender/reference.h"

#include "engine/softrender/blend_ops.h"

#include <gtest/gtest.h>

#include <random>

using namespace softtest;
namespace sr = softrender;

namespace {

// One row of a worked table. Both colours are already computed when the row is built, so every
// draw in a table has run before the first comparison.
struct Example {
  const char* what;
  uint32_t got;
  uint32_t want;
};

// The check is not fatal, so a wrong row does not hide those after it. Values are printed in hex
// because the fields of a colour can be read off that way.
void CheckExamples(const std::vector<Example>& examples) {
  for (const Example& e : examples)
    EXPECT_EQ(e.got, e.want) << e.what << std::hex << ": got 0x" << e.got << ", want 0x" << e.want;
}

// For rows of a single pixel. The description is taken by value, so callers can alter a copy
// freely.
uint32_t One(RowDraw d) { return DrawRow(d)[0]; }

}  // namespace

// Most rows go through a whole draw; those naming an operation call it directly, and some repeat
// the numbers on the reference, so that both are held to the same written result and not merely to
// each other.
TEST(BlendRules32, WorkedExamples) {
  // C32 takes blue first and the unused byte X last. X is 3 here so that a draw which overwrites
  // it shows: blending keeps the destination's X, copying brings the source's.
  const uint32_t d = C32(200, 100, 50, 3);
  // Type 1 selects 32-bit pixels. Fields not set here keep RowDraw's defaults, and a row that
  // needs another value sets it through the helper below.
  auto draw = [](uint32_t src, uint32_t dst, int mode, int p) {
    RowDraw r;
    r.type = 1, r.src = {src}, r.dst = {dst}, r.mode = mode, r.param = p;
    return r;
  };
  // Changes a copy of the description and then draws it, which lets each row state only what
  // differs from the plain case.
  auto with = [](RowDraw r, auto&& change) {
    change(r);
    return One(r);
  };
  // These two show why the shift matters at p 100. Mix with 8 bits gives 200 - 190 * 100 / 256 =
  // 125.8, cut to 125. With alpha 255 multiplied in, the weight is 25500 of 65536 and gives
  // 126.07, cut to 126.
  const uint32_t alpha255 = C32(10, 10, 10, 255), dark = C32(200, 200, 200, 9);
  // Saturating adds leave traces: blue 200 + 100 is held at 255 and its overflow sets green's
  // lowest bit, so 100 + 100 reads 201. Red 3 + 2 is 5 when the low bits are merged and 4 when
  // not. Subtracting leaves some too: green 100 - 100 comes out as 1. Multiplying cuts the
  // fraction, 255 * 100 / 256 giving 99.
  CheckExamples({
      {"bright word with top byte set counts as off",
       with(draw(0x11223344, d, 0, 0), [](RowDraw& r) { r.bright = 0x12FFFFFF; }), 0x11223344},
      {"bright blue 254: blue through P[254], X kept",
       with(draw(C32(200, 100, 50, 0x77), C32(0, 0, 0, 0xAA), 0, 0), [](RowDraw& r) { r.bright = 0xFFFFFE; }),
       C32(199, 100, 50, 0xAA)},
      {"mode 1 at p 255 copies the whole word", One(draw(0x11223344, d, 1, 255)), 0x11223344},
      {"mode 1 at p 0 draws nothing", One(draw(0x11223344, d, 1, 0)), d},
      {"mode 1 p 100: x 10 over d 200 gives 125", One(draw(C32(10, 10, 10), dark, 1, 100)), C32(125, 125, 125, 9)},
      {"mode 2 at p 0 draws nothing", One(draw(0x11223344, d, 2, 0)), d},
      {"mode 3 at p 0 draws nothing", One(draw(0x11223344, d, 3, 0)), d},
      {"mode 4 at p 0 multiplies", One(draw(C32(128, 255, 0), d, 4, 0)), C32(100, 99, 0, 3)},
      {"PackedAddSat merges low bits", sr::PackedAddSat(C32(200, 100, 3, 77), C32(100, 100, 2)), C32(255, 201, 5, 0)},
      {"reference PackedAddSat", ref::PackedAddSat(C32(200, 100, 3, 77), C32(100, 100, 2), true), C32(255, 201, 5, 0)},
      {"PackedAddSatNoMerge", sr::PackedAddSatNoMerge(C32(200, 100, 3, 77), C32(100, 100, 2)), C32(255, 201, 4, 0)},
      {"PackedAddSat saturates B and R, X becomes 1", sr::PackedAddSat(C32(255, 1, 200, 0), C32(1, 0, 100)),
       C32(255, 1, 255, 1)},
      {"reference of the same", ref::PackedAddSat(C32(255, 1, 200, 0), C32(1, 0, 100), true), C32(255, 1, 255, 1)},
      {"adding nothing clears X", sr::PackedAddSat(C32(5, 7, 9, 128), 0), C32(5, 7, 9, 0)},
      {"PackedSubSat keeps flag bits", sr::PackedSubSat(C32(100, 50, 30, 1), C32(100, 51, 31)), C32(0, 1, 1, 0)},
      {"reference PackedSubSat", ref::PackedSubSat(C32(100, 50, 30, 1), C32(100, 51, 31)), C32(0, 1, 1, 0)},
      {"PackedSubSat clears X", sr::PackedSubSat(C32(200, 100, 3, 77), C32(100, 100, 2)), C32(100, 1, 1, 0)},
      {"HalfMix drops the low bits", sr::HalfMix(0x01010101, 0x01010101), 0},
      {"alpha 255 under transparency: Mix(d, x, p, 8)",
       with(draw(alpha255, dark, 1, 100), [](RowDraw& r) { r.kind = kAlpha, r.trans = 1; }), C32(125, 125, 125, 9)},
      {"alpha 255 without transparency: Mix(d, x, 255 p, 16)",
       with(draw(alpha255, dark, 1, 100), [](RowDraw& r) { r.kind = kAlpha, r.trans = 0; }), C32(126, 126, 126, 9)},
      {"alpha 0 in mode 4 without transparency blackens",
       with(draw(C32(50, 60, 70, 0), d, 4, 0), [](RowDraw& r) { r.kind = kAlpha; }), C32(0, 0, 0, 3)},
      {"alpha 0 in mode 4 with transparency is skipped",
       with(draw(C32(50, 60, 70, 0), d, 4, 0), [](RowDraw& r) { r.kind = kAlpha, r.trans = 1; }), d},
      {"a pixel equal to the transparent colour but for X is drawn",
       with(draw(0x01020304, d, 0, 0), [](RowDraw& r) { r.trans = 1, r.transparent = 0x02020304; }), 0x01020304},
      {"a pixel equal to the transparent colour is skipped",
       with(draw(0x01020304, d, 0, 0), [](RowDraw& r) { r.trans = 1, r.transparent = 0x01020304; }), d},
      {"mode 2 at p 255 without the packed-byte path: NoMerge, R carry in X",
       One(draw(C32(1, 1, 255, 40), C32(255, 0, 2, 7), 2, 255)),
       sr::PackedAddSatNoMerge(C32(255, 0, 2, 7), C32(1, 1, 255, 40))},
      {"mode 2 at p 255 with the packed-byte path: every byte saturates",
       with(draw(C32(1, 1, 255, 40), C32(255, 0, 2, 7), 2, 255), [](RowDraw& r) { r.mmx = 1; }), C32(255, 1, 255, 47)},
  });
}

TEST(BlendRules16, WorkedExamples) {
  // Type 0 selects 16-bit pixels, with fields of 5, 6 and 5 bits, so the largest values are 31, 63
  // and 31.
  auto draw = [](uint32_t src, uint32_t dst, int mode, int p) {
    RowDraw r;
    r.type = 0, r.src = {src}, r.dst = {dst}, r.mode = mode, r.param = p;
    return r;
  };
  auto with = [](RowDraw r, auto&& change) {
    change(r);
    return One(r);
  };
  // Draws two neighbouring pixels in one row, each onto a destination of its own colour, to show
  // what happens when they are handled together.
  auto pair = [](uint32_t l, uint32_t r, int mode) {
    RowDraw d;
    d.type = 0, d.src = {l, r}, d.dst = {l, r}, d.mode = mode, d.param = 255;
    return DrawRow(d);
  };
  const uint32_t white = C16(31, 63, 31), s10 = C16(10, 10, 10), d20 = C16(20, 40, 20);
  const uint32_t d = C16(10, 20, 10);
  // At p 0 the destination must survive. The source is white, so a blend that ran anyway would
  // show. An alpha source also carries alpha 0x80 in bits 16 to 23, so the pixel is not passed
  // over merely for being transparent.
  auto untouched = [&](int kind, int mode) {
    return with(draw(kind == kAlpha ? (0x800000u | white) : white, d, mode, 0), [&](RowDraw& r) { r.kind = kind; });
  };
  // The pair is added without merging low bits, a lone pixel with merging: 3 + 3 is 4 in the pair
  // but 6 when drawn alone, and 1 + 1 in the left pixel vanishes.
  const std::vector<uint32_t> add = pair(C16(1, 0, 0), C16(0, 0, 3), 2);
  // Built separately because source and destination differ here. The left 4 - 2 gives 3, and the
  // right 8 - 2 gives 7 where the same pixel drawn alone gives 6: a subtracted pixel depends on
  // its neighbour.
  const std::vector<uint32_t> sub = [&] {
    RowDraw r;
    r.type = 0, r.src = {C16(2, 0, 0), C16(0, 0, 2)}, r.dst = {C16(4, 0, 0), C16(0, 0, 8)};
    r.mode = 3, r.param = 255;
    return DrawRow(r);
  }();
  // Transparency stays off and the scaled walk is used, so a cell with alpha 0 is still blended.
  // That changes nothing in modes 0 and 1, but blackens in mode 4 and alters the pixel in mode 3.
  auto alphaScaled = [&](uint32_t cell, int mode, int p) {
    return with(draw(cell, d, mode, p), [](RowDraw& r) { r.kind = kAlpha, r.geometry = Geometry::Scaled; });
  };
  // The walk chooses the mixing formula. DeltaMix cuts the difference: 10 over 20 at p 100 moves
  // by 1000 / 256 = 3.9, cut to 3, giving 17, where Lerp64Mix gives 16. Subtraction sets the first
  // field's low bit, so 10 - 0 is 11. In the last row 31 * 9 / 256 is 1 and the bright colour's
  // 240 then cuts it to 0; the other order would leave 1.
  CheckExamples({
      {"bright word with top byte set counts as off",
       with(draw(0x1234, d, 0, 0), [](RowDraw& r) { r.bright = 0x55FFFFFF; }), 0x1234},
      {"bright 128 maps white to (15, 31, 15)", with(draw(white, d, 0, 0), [](RowDraw& r) { r.bright = 0x808080; }),
       C16(15, 31, 15)},
      {"mode 1 at p 255 copies", One(draw(0x1234, d, 1, 255)), 0x1234},
      {"plain, mode 1 at p 0 untouched", untouched(kPlain, 1), d},
      {"alpha, mode 2 at p 0 untouched", untouched(kAlpha, 2), d},
      {"palette, mode 3 at p 0 untouched", untouched(kPalette, 3), d},
      {"mode 4 at p 0 multiplies", One(draw(white, d, 4, 0)), C16(9, 19, 9)},
      {"DeltaMix at p 100 (run-table walk)",
       with(draw(s10, d20, 1, 100), [](RowDraw& r) { r.geometry = Geometry::RunTable; }), C16(17, 29, 17)},
      {"DeltaMix at p 100 (scaled walk)",
       with(draw(s10, d20, 1, 100), [](RowDraw& r) { r.geometry = Geometry::Scaled; }), C16(17, 29, 17)},
      {"Lerp64Mix at p 100 (unscaled clipped walk)", One(draw(s10, d20, 1, 100)), C16(16, 28, 16)},
      {"Lerp64Mix at p 2 leaves the destination", One(draw(s10, d20, 1, 2)), d20},
      {"Lerp64Mix at p 254 copies", One(draw(s10, d20, 1, 254)), s10},
      {"HalfMix16 at p 128", One(draw(s10, d20, 1, 128)), C16(15, 25, 15)},
      {"Lerp64Mix at p 129", One(draw(s10, d20, 1, 129)), C16(14, 24, 14)},
      {"HalfMix16 of white and white", sr::HalfMix16(white, white), C16(30, 62, 30)},
      {"HalfMix16 of the low bits", sr::HalfMix16(0x0821, 0x0821), 0},
      {"PackedAddSat16 merges", sr::PackedAddSat16(C16(3, 33, 20), C16(2, 30, 20)), C16(5, 63, 31)},
      {"reference PackedAddSat16", ref::PackedAddSat16(C16(3, 33, 20), C16(2, 30, 20), true), C16(5, 63, 31)},
      {"PackedAddSat16NoMerge", sr::PackedAddSat16NoMerge(C16(3, 33, 20), C16(2, 30, 20)), C16(4, 63, 31)},
      {"PackedAddSat16 near white", sr::PackedAddSat16(C16(30, 63, 31), C16(1, 1, 1)), C16(31, 63, 31)},
      {"PackedAddSat16NoMerge near white", sr::PackedAddSat16NoMerge(C16(30, 63, 31), C16(1, 1, 1)), C16(30, 63, 31)},
      {"PackedSubSat16 borrows", sr::PackedSubSat16(C16(10, 20, 10), C16(10, 21, 11)), C16(1, 0, 0)},
      {"PackedSubSat16 of itself", sr::PackedSubSat16(C16(17, 33, 9), C16(17, 33, 9)), C16(1, 0, 0)},
      {"PackedSubSat16 of zero, odd fields", sr::PackedSubSat16(C16(5, 6, 7), 0), C16(5, 6, 7)},
      {"PackedSubSat16 of zero is not neutral", sr::PackedSubSat16(C16(10, 20, 10), 0), C16(11, 20, 10)},
      {"reference PackedSubSat16", ref::PackedSubSat16(C16(10, 20, 10), 0), C16(11, 20, 10)},
      {"add pair, left", add[0], C16(0, 0, 0)},
      {"add pair, right", add[1], C16(0, 0, 4)},
      {"add, right pixel alone", One(draw(C16(0, 0, 3), C16(0, 0, 3), 2, 255)), C16(0, 0, 6)},
      {"subtract pair, left", sub[0], C16(3, 0, 0)},
      {"subtract pair, right", sub[1], C16(1, 0, 7)},
      {"subtract, right pixel alone", One(draw(C16(0, 0, 2), C16(0, 0, 8), 3, 255)), C16(1, 0, 6)},
      {"multiply", One(draw(C16(16, 32, 16), white, 4, 0)), C16(15, 31, 15)},
      {"multiply with w 128", with(draw(C16(16, 32, 16), white, 4, 0), [](RowDraw& r) { r.weight = 128; }),
       C16(7, 15, 7)},
      {"multiply with w 0", with(draw(C16(16, 32, 16), white, 4, 0), [](RowDraw& r) { r.weight = 0; }), 0},
      {"alpha 0 with transparency skipped in mode 4",
       with(draw(0x00FFFF, d, 4, 0), [](RowDraw& r) { r.kind = kAlpha, r.trans = 1; }), d},
      {"alpha 0 without transparency: mode 0 unchanged", alphaScaled(0x00FFFF, 0, 0), d},
      {"alpha 0 without transparency: mode 1 unchanged", alphaScaled(0x00FFFF, 1, 100), d},
      {"alpha 0 without transparency: mode 4 black", alphaScaled(0x00FFFF, 4, 0), 0},
      {"alpha 0 without transparency: mode 3 subtracts zero", alphaScaled(0x00FFFF, 3, 255), C16(11, 20, 10)},
      {"alpha 255 with transparency: DeltaMix",
       with(draw(0xFF0000 | s10, d20, 1, 100), [](RowDraw& r) { r.kind = kAlpha, r.trans = 1; }), C16(17, 29, 17)},
      {"alpha 255 without transparency: Mix(d, x, 255 p, 16)",
       with(draw(0xFF0000 | s10, d20, 1, 100), [](RowDraw& r) { r.kind = kAlpha; }), C16(16, 28, 16)},
      {"bits 24-31 of an alpha cell are not read",
       with(draw(0xFF800000u | s10, d20, 1, 100), [](RowDraw& r) { r.kind = kAlpha; }),
       with(draw(0x00800000u | s10, d20, 1, 100), [](RowDraw& r) { r.kind = kAlpha; })},
      {"mode 2 with alpha: the alpha first, the bright colour after",
       with(draw(0x090000u | C16(31, 0, 0), 0, 2, 255), [](RowDraw& r) { r.kind = kAlpha, r.bright = 0xF0FFFF; }), 0},
  });
}

// The packed operations against their field-by-field definitions.
TEST(BlendOps, PackedFormsMatchTheirFieldDefinitions) {
  // The fixed seed gives the same sequence on every run, so a failing pair of operands comes back.
  std::mt19937 rng(7);
  for (int i = 0; i < 200000; ++i) {
    // All 32 bits are random, so the X byte takes part and stray carries into or out of it are
    // compared too.
    const uint32_t d = rng(), y = rng();
    // The reference's last argument turns the merging of low bits on; the next check turns it off
    // for the other form.
    ASSERT_EQ(sr::PackedAddSat(d, y), ref::PackedAddSat(d, y, true)) << std::hex << d << " " << y;
    ASSERT_EQ(sr::PackedAddSatNoMerge(d, y), ref::PackedAddSat(d, y, false)) << std::hex << d << " " << y;
    ASSERT_EQ(sr::PackedSubSat(d, y), ref::PackedSubSat(d, y)) << std::hex << d << " " << y;
    ASSERT_EQ(sr::HalfMix(d, y), ref::HalfMix(d, y));
    ASSERT_EQ(sr::ByteSatAdd(d, y), ref::ByteSatAdd(d, y));
    ASSERT_EQ(sr::ByteSatSub(d, y), ref::ByteSatSub(d, y));
    // The same two words also serve as 16-bit operands: the low halves become the right pixel of a
    // pair and the high halves the left one.
    const uint32_t d16 = d & 0xFFFF, y16 = y & 0xFFFF, dl = d >> 16, yl = y >> 16;
    ASSERT_EQ(sr::PackedAddSat16(d16, y16), ref::PackedAddSat16(d16, y16, true)) << std::hex << d16 << " " << y16;
    ASSERT_EQ(sr::PackedAddSat16NoMerge(d16, y16), ref::PackedAddSat16(d16, y16, false));
    ASSERT_EQ(sr::PackedSubSat16(d16, y16), ref::PackedSubSat16(d16, y16)) << std::hex << d16 << " " << y16;
    ASSERT_EQ(sr::HalfMix16(d16, y16), ref::HalfMix16(d16, y16));
    // Pairs: left in the low half.
    const uint32_t add = sr::PackedAddSat16Pair(dl | (d16 << 16), yl | (y16 << 16));
    // The left pixel matches the single form without merging, so nothing from its right neighbour
    // reaches it.
    ASSERT_EQ(add & 0xFFFF, ref::PackedAddSat16(dl, yl, false));
    // The reference for the right pixel also needs the left operands, because what the left fields
    // produce can spill over the border between the halves.
    ASSERT_EQ(add >> 16, ref::PairAddRight16(d16, y16, dl, yl)) << std::hex << d << " " << y;
    const uint32_t sub = sr::PackedSubSat16Pair(dl | (d16 << 16), yl | (y16 << 16));
    ASSERT_EQ(sub & 0xFFFF, ref::PackedSubSat16(dl, yl));
    // Subtraction has the same dependence, and it is what turns the right pixel's 6 into 7 in the
    // worked pair above.
    ASSERT_EQ(sub >> 16, ref::PairSubRight16(d16, y16, dl, yl)) << std::hex << d << " " << y;
  }
}
