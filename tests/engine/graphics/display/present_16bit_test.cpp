// A 16-bit screen presented in window mode at scales 1 and 2: the kept frame
// (the window's picture) shows every drawn pixel as a scale x scale block,
// on every drawing path.
#include "tests/engine/graphics/display/display_fixture.h"

#include "engine/core/window/main_window.h"

namespace {

struct ScaledCase {
  const char* name;
  DrawPath path;
  int scale;
};

// GoogleTest finds this overload through the parameter's namespace and prints the case name
// instead of a dump of the struct's bytes.
void PrintTo(const ScaledCase& c, std::ostream* out) { *out << c.name; }

class Present16BitScaled : public DisplayTest, public ::testing::WithParamInterface<ScaledCase> {
protected:
  void TearDown() override {
    // The rate goes back to 1.0 before the base class tears down, so a case run at scale 2 leaves
    // no doubled window behind it.
    SetWindowScaleRate(1.0);
    DisplayTest::TearDown();
  }
};

TEST_P(Present16BitScaled, TheKeptFrameShowsTheDrawnScreen) {
  const ScaledCase& c = GetParam();
  ASSERT_EQ(Start(c.path, true, 16, false), 0);
  SetWindowScaleRate(c.scale);
  DrawPatternIntoBackScreen();
  ASSERT_EQ(PresentFrame(), 0);
  const PresentedFrame frame = LastPresentedFrame();
  ASSERT_EQ(frame.width, 640 * c.scale);
  ASSERT_EQ(frame.height, 480 * c.scale);
  int mismatches = 0;
  // Integer division maps each frame pixel to its source: at scale 2 the pixels (6, 4) to (7, 5)
  // all expect the pattern at (3, 2). The mask 0xF8FCF8 keeps the 5:6:5 bits, so low bits filled
  // in when a channel is widened do not count as a mismatch.
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x)
      mismatches += (frame.Rgb(x, y) & 0xF8FCF8) != PatternRgb(x / c.scale, y / c.scale);
  EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(Paths, Present16BitScaled,
                         ::testing::Values(ScaledCase{"DirectDraw1", DrawPath::DirectDraw, 1},
                                           ScaledCase{"DirectDraw2", DrawPath::DirectDraw, 2},
                                           ScaledCase{"SoftwareImage1", DrawPath::SoftwareImage, 1},
                                           ScaledCase{"SoftwareImage2", DrawPath::SoftwareImage, 2},
                                           ScaledCase{"NoDirectDraw1", DrawPath::NoDirectDraw, 1},
                                           ScaledCase{"NoDirectDraw2", DrawPath::NoDirectDraw, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
