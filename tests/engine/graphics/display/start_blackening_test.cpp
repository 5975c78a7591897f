// The start-up's last step draws the screens black through the draw
// entries: whatever the window showed before, it shows black afterwards, in
// every drawing path.
#include "tests/engine/graphics/draw/draw_fixture.h"

#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/library_graphics.h"

#include <string>

namespace {

using StartBlackening = DrawTest;

TEST_F(StartBlackening, TheWindowShowsBlackWhateverItShowedBefore) {
  struct Case {
    DrawMode mode;
    bool emulatedFront;  // drawing on the front screen goes into a hidden copy
  };
  std::vector<Case> cases;
  for (const DrawMode& mode : kDrawModes) cases.push_back({mode, false});
  cases.push_back({kDrawModes[0], true});
  // The library's own start: graphs as textures, the front screen emulated.
  cases.push_back({{"Direct3DWindow32", DrawPath::Direct3D, true, 32}, true});
  cases.push_back({{"Direct3DFullScreen16", DrawPath::Direct3D, false, 16}, true});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode.name) + (c.emulatedFront ? ", emulated front screen" : ""));
    ASSERT_EQ(Start(c.mode.path, c.mode.window, c.mode.bits, c.emulatedFront), 0);
    DrawPatternIntoBackScreen();
    ASSERT_EQ(PresentFrame(), 0);
    ASSERT_EQ(PresentedMismatches(), 0);
    ResetPresentedFrames();

    const int graphsBefore = CountGraphs();  // those the started device holds already
    BlackenScreensAtStart();
    EXPECT_EQ(GraphicsState.drawScreen, kFrontScreen);
    EXPECT_EQ(CountGraphs(), graphsBefore) << "the black graphs are freed";
    // Leaving the front screen shows its hidden copy once more, where there
    // is one.
    SelectDrawScreen(kBackScreen);
    EXPECT_EQ(PresentedLitPixels(), 0);
    StopDrawing();
  }
}

}  // namespace
