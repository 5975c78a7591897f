// How the DirectDraw-mode draw path readies a draw: one surface copy, the
// target locked in place, or the target copied through the work surface;
// seen through the surfaces' recorded calls and the pixels. A lock that
// fails leaves every pixel and no lock behind.
#include "tests/engine/graphics/draw/draw_fixture.h"

#include "engine/core/api.h"
#include "engine/graphics/draw/draw_entries.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/images/image_record.h"
#include "engine/graphics/surfaces/surface2d.h"
#include "engine/graphics/surfaces/surface_draw.h"
#include "engine/softrender/softrender.h"

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

IDirectDrawSurface7* GraphSurface(int graph) {
  const GraphRecord* record = LookupGraph(graph);
  const Surface2DRecord* piece = record ? LookupSurface2D(record->pieces[0]) : nullptr;
  const ImageRecord* image = piece ? LookupImageRecord(piece->image) : nullptr;
  return image && image->surface ? image->surface->surface.Get() : nullptr;
}

// The recorded calls as text, surfaces by name: "Lock back 101,57,138,80".
std::string DescribeCalls(const std::vector<SurfaceCall>& calls,
                          const std::map<IDirectDrawSurface7*, std::string>& names) {
  auto name = [&](IDirectDrawSurface7* s) {
    const auto found = names.find(s);
    return found != names.end() ? found->second : std::string("?");
  };
  std::ostringstream out;
  for (const SurfaceCall& c : calls) {
    const RECT& r = c.rect;
    const std::string rect = RectText(r);
    switch (c.kind) {
      case SurfaceCall::Kind::Lock: out << "Lock " << name(c.surface) << " " << rect; break;
      case SurfaceCall::Kind::Unlock: out << "Unlock " << name(c.surface); break;
      case SurfaceCall::Kind::Blt: out << "Blt " << name(c.surface) << " " << rect << " from " << name(c.source); break;
      case SurfaceCall::Kind::BltFast:
        out << "BltFast " << name(c.surface) << " " << c.x << "," << c.y << " from " << name(c.source) << " " << rect
            << (c.flags & DDBLTFAST_SRCCOLORKEY ? " keyed" : "");
        break;
    }
    if (c.result != DD_OK) out << " failed";
    out << "\n";
  }
  return out.str();
}

class SurfaceDraw : public DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    ASSERT_EQ(StartDrawing(kDrawModes[0]), 0);  // DirectDraw, window, 32 bits: the screens in video memory
    DisplayDevice.useBitBlt = 0;
    plain_ = MakeGraph(37, 23, 1, false);
    alpha_ = MakeGraph(37, 23, 2, true);
    target_ = MakeGraph(200, 100, 3, false);
    names_ = {{GetBackSurface(), "back"},
              {GetWorkSurface(1), "work1"},
              {GetWorkSurface(2), "work2"},
              {GraphSurface(plain_), "plain"},
              {GraphSurface(target_), "target"}};
  }
  // The draw's recorded calls.
  template <typename Draw>
  std::string Calls(Draw draw) {
    return DescribeCalls(CallsOf(draw), names_);
  }

  int plain_ = -1, alpha_ = -1, target_ = -1;
  std::map<IDirectDrawSurface7*, std::string> names_;
};

TEST_F(SurfaceDraw, ChoosesTheCopyTheLockOrTheWorkSurface) {
  struct Case {
    const char* name;
    int mode, param;
    bool bright;
    bool alphaGraph;
    bool graphTarget;
    int transparent;
    const char* calls;
  };
  const Case cases[] = {
      // A plain copy from a system-memory graph onto the video-memory back
      // screen: mixed kinds, so the back screen is locked where it changes.
      {"copy onto the screen", 0, 255, false, false, false, 0,
       "Lock back 101,57,138,80\nLock plain 0,0,37,23\nUnlock back\nUnlock plain\n"},
      // Blending reads a video-memory target: its rectangle goes through work
      // surface 1 and back.
      {"blend onto the screen", 1, 128, false, false, false, 0,
       "BltFast work1 0,0 from back 101,57,138,80\nLock work1 0,0,37,23\nLock plain 0,0,37,23\nUnlock work1\n"
       "Unlock plain\nBltFast back 101,57 from work1 0,0,37,23\n"},
      // A graph with alpha is a memory image: only the target is readied.
      {"alpha graph onto the screen", 0, 255, false, true, false, 1,
       "BltFast work1 0,0 from back 101,57,138,80\nLock work1 0,0,37,23\nUnlock work1\n"
       "BltFast back 101,57 from work1 0,0,37,23\n"},
      // Between two system-memory surfaces a plain copy is one BltFast.
      {"copy between graphs", 0, 255, false, false, true, 0, "BltFast target 101,57 from plain 0,0,37,23\n"},
      {"keyed copy between graphs", 0, 255, false, false, true, 1,
       "BltFast target 101,57 from plain 0,0,37,23 keyed\n"},
      {"mode 1 at 255 is a copy", 1, 255, false, false, true, 0, "BltFast target 101,57 from plain 0,0,37,23\n"},
      // The bright colour or blending: both locked in place.
      {"bright copy between graphs", 0, 255, true, false, true, 0,
       "Lock target 101,57,138,80\nLock plain 0,0,37,23\nUnlock target\nUnlock plain\n"},
      {"blend between graphs", 2, 100, false, false, true, 0,
       "Lock target 101,57,138,80\nLock plain 0,0,37,23\nUnlock target\nUnlock plain\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(SelectDrawScreen(c.graphTarget ? target_ : kBackScreen), 0);
    SetBlendModeAndParam(c.mode, c.param);
    SetBrightColor(255, c.bright ? 128 : 255, 255);
    const int graph = c.alphaGraph ? alpha_ : plain_;
    EXPECT_EQ(Calls([&] { EXPECT_EQ(DrawGraphAtPoint(101, 57, graph, c.transparent), 0); }), c.calls);
  }
}

// The window-mode primary is addressed on the desktop: the draw rectangle
// moves by the client origin, the part outside the draw area is not locked.
TEST_F(SurfaceDraw, FrontScreenRectanglesLieOnTheDesktop) {
  names_[GetFrontSurface()] = "primary";  // no emulated front screen: the primary itself
  ASSERT_EQ(SelectDrawScreen(kFrontScreen), 0);
  ChangeDrawArea(0, 0, 120, 70);
  POINT origin{0, 0};
  ClientToScreen(window_, &origin);
  const std::string at = RectText(RECT{origin.x + 101, origin.y + 57, origin.x + 120, origin.y + 70});
  EXPECT_EQ(Calls([&] { EXPECT_EQ(DrawGraphAtPoint(101, 57, plain_, 0), 0); }),
            "Lock primary " + at + "\nLock plain 0,0,19,13\nUnlock primary\nUnlock plain\n");

  // The window moves (WM_MOVE hands the client origin on): draws follow it.
  MoveWindow(window_, 180, 90, 640, 480, FALSE);
  origin = POINT{0, 0};
  ClientToScreen(window_, &origin);
  UpdateClientArea(MAKELPARAM(origin.x, origin.y));
  const std::string moved = RectText(RECT{origin.x + 101, origin.y + 57, origin.x + 120, origin.y + 70});
  ASSERT_NE(moved, at);
  EXPECT_EQ(Calls([&] { EXPECT_EQ(DrawGraphAtPoint(101, 57, plain_, 0), 0); }),
            "Lock primary " + moved + "\nLock plain 0,0,19,13\nUnlock primary\nUnlock plain\n");
}

// The colour key of a 32-bit surface carries the spare byte its pixels
// carry: keyed pixels keep the target whether the draw is a surface copy
// (between graphs) or goes through the locked back screen.
TEST_F(SurfaceDraw, TransparentPixelsKeepTheTarget) {
  const MEMIMG* source = RendererSource(plain_);
  ASSERT_EQ(SelectDrawScreen(target_), 0);
  const MEMIMG before = *RendererSource(target_);
  ASSERT_EQ(DrawGraphAtPoint(101, 57, plain_, 1), 0);
  const MEMIMG after = *RendererSource(target_);
  int keyed = 0, wrong = 0;
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 37; ++x) {
      const uint32_t s = ReadPixelValue(source->pixels + y * source->pitch + x * 4, 4);
      const uint32_t b = ReadPixelValue(before.pixels + (57 + y) * before.pitch + (101 + x) * 4, 4);
      const uint32_t a = ReadPixelValue(after.pixels + (57 + y) * after.pitch + (101 + x) * 4, 4);
      keyed += s == source->transparentColor;
      wrong += a != (s == source->transparentColor ? b : s);
    }
  EXPECT_GT(keyed, 50);
  EXPECT_EQ(wrong, 0);

  ASSERT_EQ(SelectDrawScreen(kBackScreen), 0);
  SetBlendModeAndParam(1, 255);
  ASSERT_EQ(DrawGraphAtPoint(101, 57, plain_, 1), 0);
  BlitSoftImage(&expected_, source, 101, 57, 1, nullptr);
  EXPECT_EQ(PresentedDifferences(), 0);
  EXPECT_EQ(BackScreenChanges(), 37 * 23 - keyed);
}

// A surface that cannot be locked (or copied) ends the preparation: the draw
// returns -1, no pixel changes and every lock taken is given back.
TEST_F(SurfaceDraw, AFailedLockTouchesNoPixel) {
  struct Case {
    const char* name;
    int mode;
    IDirectDrawSurface7* lost;
    bool fillFails;  // a fill (no source) fails too
  };
  const Case cases[] = {
      {"target", 0, GetBackSurface(), true},
      {"work surface", 1, GetWorkSurface(1), true},
      {"source after the target", 0, GraphSurface(plain_), false},
      {"source after the work surface", 1, GraphSurface(plain_), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetBackground();
    SetBlendModeAndParam(c.mode, 128);
    SimulateSurfaceLoss(c.lost);
    RecordSurfaceCalls(true);
    EXPECT_EQ(ApiDrawGraphAtPoint(101, 57, plain_, 0), -1);
    if (c.fillFails) {
      EXPECT_EQ(ApiDrawRectangleShape(5, 5, 50, 50, 0, 1), -1);
    }
    int locks = 0, unlocks = 0;
    for (const SurfaceCall& call : RecordedSurfaceCalls()) {
      locks += call.kind == SurfaceCall::Kind::Lock && call.result == DD_OK;
      unlocks += call.kind == SurfaceCall::Kind::Unlock;
    }
    RecordSurfaceCalls(false);
    EXPECT_EQ(locks, unlocks);
    c.lost->Restore();
    EXPECT_EQ(BackScreenChanges(), 0);
  }
}

}  // namespace
