// The display device's log lines, byte for byte.
#include "tests/engine/graphics/display/display_log_fixture.h"

#include "engine/core/library/log.h"
#include "engine/core/library/system_record.h"
#include "engine/core/window/main_window.h"
#include "engine/graphics/display/display_texts.h"
#include "engine/graphics/graphics_system.h"
#include "engine/graphics/graphics_texts.h"
#include "engine/graphics/graphs/graph_image.h"
#include "engine/graphics/graphs/graph_loading_texts.h"
#include "engine/graphics/images/image_record.h"
#include "engine/graphics/surfaces/surface2d.h"
#include "engine/graphics/text/font_texts.h"
#include "platform/files/files.h"
#include "tests/support/environment/log_folder.h"

#include <algorithm>
#include <string>

namespace {

using DisplayLog = DisplayLogTest;

TEST_F(DisplayLog, StartUpLinesStandAsWritten) {
  struct Case {
    const char* name;
    DrawPath path;
    bool windowMode;
    int bits;
    std::string colourLine;  // the masks of the screen format
    std::string placement;   // the two lines where the screens live, without indentation
  };
  const std::string tab = "\t\t\t";
  const Case cases[] = {
      {"DirectDraw", DrawPath::DirectDraw, false, 16, "A:00000000  B:0000f800  G:000007e0  B:0000001f\n",
       "PrimaryBuffer : VIDEOMEMORY  \n" + tab + "BaskBuffer : VIDEOMEMORY  \n"},
      {"software images", DrawPath::SoftwareImage, true, 16, "A:00000000  B:00ff0000  G:0000ff00  B:000000ff\n",
       "PrimaryBuffer : SYSTEMMEMORY( MEMIMG ) \n" + tab + "BaskBuffer : SYSTEMMEMORY( MEMIMG ) \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreateLogFile();
    ASSERT_EQ(Start(c.path, c.windowMode, c.bits), 0);
    // The colour block ends with its mask line: no blank line follows.
    EXPECT_TRUE(Logged(std::string(kMsgColorInfo) + tab + c.colourLine)) << Log();
    EXPECT_FALSE(Logged(c.colourLine + "\n"));
    EXPECT_TRUE(Logged(std::string(kMsgDDPlacement) + tab + c.placement)) << Log();
    // The newest system is never probed for overlays, and says nothing of them.
    EXPECT_FALSE(Logged(kMsgDDNoOverlay));
    EXPECT_EQ(DisplayDevice.overlayIndex, -1);
    EXPECT_EQ(GetOverlayFormatName(), nullptr);
    EXPECT_EQ(SoftMmxFlag, HasMmxSupport());
    EndDirectDrawSystem();
    ScreenDevice.softwareImageFlag = 0;
  }
}

TEST_F(DisplayLog, A2DSurfaceThatCannotBeLockedSaysSo) {
  ASSERT_EQ(Start(DrawPath::DirectDraw, false, 16), 0);
  const int graph = CreateGraphWithImage(4, 4, 0, 0, 0);
  const GraphRecord* record = LookupGraph(graph);
  ASSERT_NE(record, nullptr);
  const int piece = record->pieces[0];
  const ImageRecord* image = LookupImageRecord(LookupSurface2D(piece)->image);
  ASSERT_NE(image->surface, nullptr);
  GraphImage source{};
  ASSERT_EQ(AllocGraphImage32(4, 4, &source), 0);
  SimulateSurfaceLoss(image->surface->surface.Get());
  EXPECT_EQ(TransferImageToSurface2DRect(source, nullptr, IntRect{0, 0, 4, 4}, 0, 0, piece, 0), -1);
  FreeGraphImage(&source);
  EXPECT_TRUE(Logged(kMsgSurface2DLockFailed)) << Log();
  EXPECT_FALSE(Logged(kMsgLockFailed));
}

// The graph management's start-up inside the first mode change, indented
// one step below it with the 3D line and the font reset one further, and
// its end after the fonts' reset.
TEST_F(DisplayLog, TheGraphManagementLogsItsStartAndEnd) {
  ASSERT_EQ(Start(DrawPath::DirectDraw, false, 16), 0);
  EXPECT_TRUE(Logged(std::string("\t") + kMsgGraphicsInitStart + "\t\t" + kMsg3DNotUsed + "\t\t" + kMsgFontResetStart +
                     "\t\t" + kMsgFontResetDone + "\t" + kMsgGraphicsInitDone))
      << Log();
  EXPECT_FALSE(Logged(kMsgGraphicsEndDone));
  EndDirectDrawSystem();
  EXPECT_TRUE(Logged(std::string("\t") + kMsgFontResetStart + "\t" + kMsgFontResetDone + "\t" + kMsgGraphicsEndDone))
      << Log();
}

// A device that cannot start is started once more in software images
// (without DirectDraw); a failure there ends the program.
TEST_F(DisplayLog, TheDeviceFallsBackToSoftwareImagesOnceThenEnds) {
  GetSystemRecord().windowSettings.windowMode = 0;
  ScreenDevice.requestedColorBits = ScreenDevice.colorBits = 16;
  FailNextSurfaces(DDSCAPS_ZBUFFER, 1);  // the DirectDraw start fails, not fatally
  EXPECT_EQ(InitGraphicsDevice(window_), 0);
  EXPECT_TRUE(Logged(kMsgSwitchToSoftware)) << Log();
  EXPECT_EQ(IsSoftwareImageMode(), 1);
  EXPECT_EQ(IsDirectDrawUsed(), 0);
  EXPECT_EQ(GraphicsStarted, 1);
  EXPECT_EQ(EndGraphicsDevice(), 0);
  EXPECT_EQ(GraphicsStarted, 0);

  // Already in software images (an 8-bit screen still makes a Z buffer).
  ScreenDevice = ScreenDeviceRecord{};
  ScreenDevice.softwareImageFlag = 1;
  ScreenDevice.requestedColorBits = ScreenDevice.colorBits = 8;
  CreateLogFile();
  FailNextSurfaces(DDSCAPS_ZBUFFER, 1);
  // The fatal end ends the library, which makes the log's folder current.
  const std::string folder = CurrentFolderName();
  try {
    InitGraphicsDevice(window_);
    ADD_FAILURE() << "the program went on";
  } catch (const ProcessExit& exit) {
    EXPECT_EQ(exit.code, -1);
  }
  SetCurrentDirectoryA(folder.c_str());
  EXPECT_FALSE(Logged(kMsgSwitchToSoftware));
  EXPECT_TRUE(Logged(kMsgDirectDrawInitFailed)) << Log();
}

}  // namespace
