// Masks: no mask screen is ever made, so asking for the mask changes no
// draw, selecting a draw screen leaves the mask off, and the graphics'
// restore after a device loss and their end touch no mask resource.
#include "tests/engine/graphics/direct3d/draw3d_fixture.h"

#include "engine/core/library/library_handle.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/display/mask_screen.h"
#include "engine/graphics/draw/draw_entries.h"
#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/graphics_state.h"
#include "engine/graphics/graphics_system.h"
#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/text/text_draw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Mode {
  const char* name;
  int blend, param;
  uint32_t bright;  // 0x00RRGGBB
};

const Mode kModes[] = {
    {"copy", 0, 255, 0xFFFFFF},         {"blend 128", 1, 128, 0xFFFFFF}, {"add 200", 2, 200, 0xFFFFFF},
    {"subtract 100", 3, 100, 0xFFFFFF}, {"multiply", 4, 255, 0xFFFFFF},  {"bright, blend 90", 1, 90, 0x4080FF},
};

struct Path {
  const char* name;
  ScreenPath path;
  int bits;
};

const Path kPaths[] = {
    {"software images 16", ScreenPath::SoftwareImages, 16},
    {"software images 32", ScreenPath::SoftwareImages, 32},
    {"DirectDraw 16", ScreenPath::DirectDraw, 16},
    {"DirectDraw 32", ScreenPath::DirectDraw, 32},
    {"Direct3D 16", ScreenPath::Direct3D, 16},
    {"Direct3D 32", ScreenPath::Direct3D, 32},
};

uint32_t Texel(int x, int y) {
  if ((x * 7 + y * 3) % 5 == 0) return 0xFF000000u;  // the transparent colour
  return 0xFF000000u | static_cast<uint32_t>(x * 23 % 256) << 16 | static_cast<uint32_t>(y * 41 % 256) << 8 | 0x50;
}

// Every draw kind, each at its own place, on a fresh background; the mask
// asked for first when masked, and the draw screen selected again (which
// switches the mask off and back around the change).
std::vector<uint32_t> DrawAll(ScreenDraws& screen, int graph, const Mode& mode, bool masked) {
  screen.Fill(0x30A050);
  if (masked) {
    EXPECT_EQ(SetMaskScreenActive(1), -1);
  }
  EXPECT_EQ(SelectDrawScreen(kBackScreen), 0);
  SetBlendModeAndParam(mode.blend, mode.param);
  SetBrightColor(mode.bright >> 16, mode.bright >> 8 & 0xFF, mode.bright & 0xFF);
  EXPECT_EQ(DrawGraphAtPoint(20, 20, graph, 1), 0);
  EXPECT_EQ(DrawGraphStretched(150, 20, 80, 70, graph, 0), 0);
  EXPECT_EQ(DrawGraphMirrored(200, 20, graph, 1), 0);
  EXPECT_EQ(DrawGraphRotatedInt(320, 60, 1.5, 0.7, graph, 1, 1), 0);
  EXPECT_EQ(DrawGraphFourCorners(420, 20, 500, 30, 490, 90, 410, 80, graph, 0), 0);
  EXPECT_EQ(DrawGraphPart(540, 20, 5, 3, 20, 15, graph, 1, 0), 0);
  EXPECT_EQ(DrawGraphPartStretched(20, 150, 90, 200, 4, 2, 20, 14, graph, 1), 0);
  EXPECT_EQ(FillRectangle(120, 150, 200, 210, PackScreenColor(200, 90, 30)), 0);
  EXPECT_EQ(OutlineRectangle(220, 150, 300, 230, PackScreenColor(30, 90, 200)), 0);
  DrawTextDefaultFont(320, 160, "\x83}\x83X\x83N mask", PackScreenColor(250, 250, 0),
                      PackScreenColor(0, 0, 0));  // "マスク mask"
  SetBlendModeAndParam(0, 0);
  SetBrightColor(255, 255, 255);
  EXPECT_EQ(GetMaskScreenActive(), 0);
  EXPECT_EQ(GraphicsState.maskActive, 0);
  return screen.Frame();
}

// The erase, then one graph on it.
std::vector<uint32_t> EraseAndDraw(ScreenDraws& screen, int graph, bool masked) {
  screen.Fill(0x30A050);
  if (masked) {
    EXPECT_EQ(SetMaskScreenActive(1), -1);
  }
  EXPECT_EQ(EraseDrawScreen(), 0);
  EXPECT_EQ(DrawGraphAtPoint(300, 200, graph, 0), 0);
  return screen.Frame();
}

int Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size()) return -1;
  int differences = 0;
  for (size_t i = 0; i < a.size(); ++i) differences += a[i] != b[i];
  return differences;
}

// No mask screen, no mask and no mask flag.
void ExpectNoMask() {
  EXPECT_EQ(MaskScreen.created, 0);
  EXPECT_EQ(MaskScreen.data, nullptr);
  EXPECT_EQ(MaskScreen.surface, nullptr);
  EXPECT_EQ(HasMemImgPixels(MaskScreen.image), 0);
  EXPECT_EQ(MaskHandles().Count(), 0);
  EXPECT_EQ(GraphicsState.maskEnabled, 0);
  EXPECT_EQ(GraphicsState.maskActive, 0);
}

TEST(Masks, AskingForTheMaskChangesNoDrawInAnyPathOrMode) {
  for (const Path& path : kPaths) {
    SCOPED_TRACE(path.name);
    ScreenDraws screen(path.bits, path.path);
    ASSERT_TRUE(screen.Started());
    const int graph = screen.Graph(37, 23, Texel);
    ASSERT_GE(graph, 0);
    const std::vector<uint32_t> background = (screen.Fill(0x30A050), screen.Frame());
    for (const Mode& mode : kModes) {
      SCOPED_TRACE(mode.name);
      const std::vector<uint32_t> plain = DrawAll(screen, graph, mode, false);
      EXPECT_GT(Differences(plain, background), 1000);
      EXPECT_EQ(Differences(DrawAll(screen, graph, mode, true), plain), 0);
    }
    const std::vector<uint32_t> erased = EraseAndDraw(screen, graph, false);
    EXPECT_GT(Differences(erased, background), 100000);
    EXPECT_EQ(Differences(EraseAndDraw(screen, graph, true), erased), 0);
    ExpectNoMask();
  }
}

TEST(Masks, RestoreAndEndTouchNoMaskResource) {
  {
    ScreenDraws screen(32, ScreenPath::DirectDraw);
    ASSERT_TRUE(screen.Started());
    ExpectNoMask();
    EXPECT_EQ(RestoreGraphicsAfterDeviceLoss(), 0);
    ExpectNoMask();
    EXPECT_EQ(EndGraphicsSystem(), 0);
    ExpectNoMask();
  }

  // Only a live mask is freed: -1, another type's handle, an empty slot
  // and a slot past the table are refused.
  for (const int handle : {-1, MakeLibraryHandle(kHandleTypeGraph, 0, 0), MakeLibraryHandle(kHandleTypeMask, 0, 0),
                           MakeLibraryHandle(kHandleTypeMask, 0, kMaskSlots)}) {
    EXPECT_EQ(FreeMaskHandle(handle), -1) << std::hex << handle;
  }
  EXPECT_EQ(FreeAllMaskHandles(), 0);
}

}  // namespace
