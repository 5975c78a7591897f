// End to end: the demo game played headless on a fake clock with scripted
// keys. Decide on the hero's start makes its talking event speak: it types
// a message with colours, a larger size, an icon and the gold variable in
// front of the window its event shows, stops at the key wait with the page
// cursor, goes on after decide, shows the choice held with it; the down key
// and decide answer "No", which the event keeps in its variable, and the
// window goes with the message.
#include "tools/demo_game/demo_game.h"
#include "platform/window/window.h"
#include "tests/support/environment/scoped_environment.h"
#include "tests/support/media/png_reader.h"
#include "tests/support/temp_folder.h"
#include "tools/demo_game/demo_window.h"
#include "tools/headless_runner/frame_files.h"
#include "tools/headless_runner/headless_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

struct Frame {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint32_t At(int x, int y) const {
    const size_t at = (static_cast<size_t>(y) * width + x) * 3;
    return uint32_t{rgb[at]} << 16 | uint32_t{rgb[at + 1]} << 8 | rgb[at + 2];
  }
  // Pixels of the box (right and bottom exclusive) that pass the test.
  int Count(int x1, int y1, int x2, int y2, const std::function<bool(uint32_t)>& test) const {
    int count = 0;
    for (int y = y1; y < y2; ++y) {
      for (int x = x1; x < x2; ++x) count += test(At(x, y)) ? 1 : 0;
    }
    return count;
  }
};

Frame ReadPng(const std::string& path) {
  PngPixels pixels = ReadPngPixels(path, 3);
  return Frame{pixels.width, pixels.height, std::move(pixels.bytes)};
}

uint32_t Red(uint32_t c) { return c >> 16; }
uint32_t Green(uint32_t c) { return c >> 8 & 0xFF; }
uint32_t Blue(uint32_t c) { return c & 0xFF; }
// The demo draws at 16 bits: a colour of the game reads back within a few
// steps of each channel.
constexpr uint32_t kScreenStep = 8;
// Its fonts are antialiased: a glyph's core pixels cover at alpha 240, so
// up to 1/16 of what lies under them shows through.
constexpr uint32_t kTextStep = kScreenStep + 16;
bool Near(uint32_t c, uint32_t rgb, uint32_t step = kScreenStep) {
  const auto close = [step](uint32_t a, uint32_t b) { return a + step >= b && b + step >= a; };
  return close(Red(c), Red(rgb)) && close(Green(c), Green(rgb)) && close(Blue(c), Blue(rgb));
}
bool White(uint32_t c) { return Near(c, 0xFFFFFF); }
bool WhiteText(uint32_t c) { return Near(c, 0xFFFFFF, kTextStep); }
bool Pink(uint32_t c) { return Near(c, 0xFF6060, kTextStep); }  // text colour 1
bool Gold(uint32_t c) { return Near(c, 0xFFFF40, kTextStep); }  // text colour 2
bool IconGreen(uint32_t c) { return Near(c, kDemoIconGreen); }
bool Black(uint32_t c) { return Near(c, 0x000000); }
// The window's inside colour (32, 64, 160) drawn at opacity 230 of 255
// over whatever lies under it: within a few steps of (40, 72, 152) over the
// demo's ground, grass, path or water alike.
bool WindowBlue(uint32_t c) { return Near(c, 0x284898, kTextStep); }
bool Yellowish(uint32_t c) { return Red(c) > 150 && Green(c) > 150 && Blue(c) < 150; }

}  // namespace

TEST(DemoGame, TheTalkingEventSpeaksWaitsForItsKeyAndKeepsTheAnswer) {
  ScopedEnvironment video("SDL_VIDEODRIVER", "offscreen");
  ScopedEnvironment audio("SDL_AUDIODRIVER", "dummy");
  TempFolder folder;
  // Windows of other runs on this machine are not a second start of this one.
  TempFolder locks;
  SetWindowLockFolder(locks.Path().c_str());
  struct LockFolderBack {
    ~LockFolderBack() { SetWindowLockFolder(nullptr); }
  } lockFolderBack;
  WriteDemoGame(folder.PathOf("game"));
  HeadlessOptions options;
  options.folder = folder.PathOf("game");
  options.frames = 90;
  // Z is decide: at 10 it starts the event, at 48 it ends the key wait;
  // down at 63 and Z at 66 choose the second row.
  options.script = "10 key Z\n48 key Z\n63 key Down\n66 key Z\n";
  options.pngFrames = {{9, folder.PathOf("before.png")},
                       {46, folder.PathOf("waiting.png")},
                       {53, folder.PathOf("shown.png")},
                       {65, folder.PathOf("choosing.png")},
                       {90, folder.PathOf("after.png")}};
  options.variablesOut = folder.PathOf("variables.txt");
  ASSERT_EQ(RunHeadless(options), 0);

  const std::string variables = ReadWholeFile(folder.PathOf("variables.txt"));
  EXPECT_NE(variables.find("2000003 1\n"), std::string::npos) << "it spoke once";
  EXPECT_NE(variables.find("2000004 2\n"), std::string::npos) << "the answer: no";

  const Frame before = ReadPng(folder.PathOf("before.png"));
  ASSERT_EQ(before.width, 640);
  // Before decide the map shows where the window will be; none of the
  // message's colours show there.
  const auto messageColour = [](uint32_t c) { return Pink(c) || Gold(c) || IconGreen(c); };
  EXPECT_EQ(before.Count(16, 300, 300, 400, messageColour), 0) << "nothing said before decide";
  const int windowX2 = kDemoWindowX + kDemoWindowWidth, windowY2 = kDemoWindowY + kDemoWindowHeight;
  EXPECT_EQ(before.Count(kDemoWindowX, kDemoWindowY, windowX2, windowY2, WindowBlue), 0) << "no window yet";

  // The text starts half a chip from the left, 9.5 chips down: the first
  // line's pink word, the gold value on the second line, the icon.
  const Frame waiting = ReadPng(folder.PathOf("waiting.png"));
  ASSERT_EQ(waiting.width, 640);
  EXPECT_GT(waiting.Count(16, 300, 100, 330, Pink), 20);
  EXPECT_EQ(waiting.Count(0, 0, 16, 480, Pink), 0);
  EXPECT_GT(waiting.Count(16, 335, 200, 365, Gold), 10);
  EXPECT_GT(waiting.Count(200, 300, 300, 340, IconGreen), 100);
  // The window stands behind the text: its blue between the lines and round
  // them (the text and the page cursor aside); the icon's clear pixels show
  // it too, never a black square.
  const int window = (windowX2 - kDemoWindowX - 2 * kDemoSkinCell) * (windowY2 - kDemoWindowY - 2 * kDemoSkinCell);
  EXPECT_GT(waiting.Count(kDemoWindowX + kDemoSkinCell, kDemoWindowY + kDemoSkinCell, windowX2 - kDemoSkinCell,
                          windowY2 - kDemoSkinCell, WindowBlue),
            window * 9 / 10);
  EXPECT_EQ(waiting.Count(200, 300, 300, 340, Black), 0) << "the icon's clear pixels are drawn";
  EXPECT_EQ(waiting.Count(16, 365, 640, 400, WhiteText), 0) << "the third line waits for the key";
  // The page cursor: centred, 14.2 chips down, a triangle in both frames.
  EXPECT_TRUE(White(waiting.At(320, 457)));
  EXPECT_FALSE(White(waiting.At(309, 457)));

  const Frame shown = ReadPng(folder.PathOf("shown.png"));
  EXPECT_GT(shown.Count(16, 365, 200, 400, WhiteText), 20) << "typed on after decide";
  EXPECT_FALSE(White(shown.At(320, 457))) << "no cursor on a message held for its choice";

  // The choice: the skin around the screen's centre, its cursor on "No".
  const Frame choosing = ReadPng(folder.PathOf("choosing.png"));
  EXPECT_GT(choosing.Count(250, 130, 390, 210, [](uint32_t c) { return Near(c, 0x2040A0); }), 1000);
  // Inside the skin only: the map around it has yellowish ground.
  const int yes = choosing.Count(295, 140, 348, 169, Yellowish);
  const int no = choosing.Count(295, 169, 348, 205, Yellowish);
  EXPECT_EQ(yes, 0);
  EXPECT_GT(no, 40);

  // Once the message is closed the window is gone: the map shows again.
  const Frame after = ReadPng(folder.PathOf("after.png"));
  EXPECT_EQ(after.Count(kDemoWindowX, kDemoWindowY, windowX2, windowY2, WindowBlue), 0);
}
