// The frame-rate counter, the function keys, the screenshot, the title line
// and the test play's overlay of loaded resources, on a fake clock with
// input through SDL's queue.
#include "engine/core/api.h"
#include "engine/core/library/log.h"
#include "engine/graphics/graphs/graph_image.h"
#include "engine/graphics/images/image_codecs.h"
#include "game/core/core_objects.h"
#include "game/core/debug_keys.h"
#include "game/core/debug_variable_list.h"
#include "game/core/draw_links.h"
#include "game/core/frame_rate.h"
#include "game/core/replay_log.h"
#include "game/core/title_line.h"
#include "game/data/files/game_ini.h"
#include "game/data/records/database.h"
#include "game/data/records/game_info.h"
#include "game/data/screen/graphic_cache.h"
#include "game/data/sound/sound_manager.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/state/system_state.h"
#include "game/data/variables/variable_store.h"
#include "game/display/display_objects.h"
#include "game/display/picture_list.h"
#include "platform/display/display_output.h"
#include "platform/files/files.h"
#include "platform/kernel/kernel.h"
#include "platform/window/window.h"
#include "tests/game/core/game_input_fixture.h"
#include "tests/support/environment/fake_clock.h"
#include "tests/support/environment/log_folder.h"
#include "tests/support/media/png_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

int32_t Read(int32_t id) { return ReadIntVariable(*TheVariableStore, id); }

// What the drawing links were asked to do, in order.
struct DrawRecord {
  std::vector<std::string> calls;
  std::vector<TextPage> pages;
  std::vector<int> fontSizes;
  std::vector<PlacedText> texts;
};
DrawRecord* record = nullptr;

// The frame the stand-in present shows: every pixel its own colour.
std::vector<uint32_t> TestPicture() {
  std::vector<uint32_t> pixels(640 * 480);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) pixels[y * 640 + x] = static_cast<uint32_t>(x * 0x010307 + y * 0x070301) & 0xFFFFFF;
  }
  return pixels;
}

// Stand-ins for the draw path's present and screen writer: the present keeps
// the test picture as the presented frame; the writer writes the presented
// frame's rectangle as a PNG file, as the draw screen after a present holds
// it.
int PresentTestPicture() {
  record->calls.push_back("present");
  static const std::vector<uint32_t> picture = TestPicture();
  ShowPicture(nullptr, PictureView{reinterpret_cast<const uint8_t*>(picture.data()), 640, 480, 640 * 4,
                                   PixelLayout{4, 0xFF0000, 0xFF00, 0xFF, nullptr}});
  return 0;
}

int WritePresentedFrame(int x1, int y1, int x2, int y2, const char* fileName, int) {
  record->calls.push_back(std::string("write ") + fileName);
  const PresentedFrame frame = LastPresentedFrame();
  GraphImage image{};
  if (AllocGraphImage24(x2 - x1, y2 - y1, &image) != 0) return -1;
  for (int y = y1; y < y2; ++y) {
    for (int x = x1; x < x2; ++x) {
      const uint32_t rgb = frame.Rgb(x, y);
      PutGraphImagePixel(&image, x - x1, y - y1, rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF, 255);
    }
  }
  const int result = SavePngImage(fileName, image, 6);
  FreeGraphImage(&image);
  return result;
}

class DebugTools : public GameInputTest {
protected:
  void SetUp() override {
    GameInputTest::SetUp();
    record = &draw_;
    GameDrawing drawing = GameDrawSeam.Get();
    drawing.presentFrame = PresentTestPicture;
    drawing.presentSoftScreen = [] {
      record->calls.push_back("present soft screen");
      return 0;
    };
    drawing.writeScreenBmp = WritePresentedFrame;
    drawing.drawText = [](int x, int y, const char* text, int r, int g, int b) {
      record->texts.push_back(
          {x, y, text + (" " + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b))});
      return 0;
    };
    drawing.changeDefaultFontSize = [](int size) {
      record->fontSizes.push_back(size);
      return 0;
    };
    drawing.showTextPage = [](const TextPage& page) { record->pages.push_back(page); };
    drawing_.emplace(GameDrawSeam, drawing);
  }
  void TearDown() override {
    drawing_.reset();
    ResetPresentedFrames();
    record = nullptr;
    GameInputTest::TearDown();
  }

  // A key tapped and the debug keys handled in each of the two frames.
  void TapDebugKey(int scancode) {
    Press(scancode);
    Frame();
    HandleDebugKeys(0);
    Release(scancode);
    Frame();
    HandleDebugKeys(0);
  }

  static std::string Caption() { return Settings().windowText; }

  DrawRecord draw_;
  std::optional<Seam<GameDrawing>::Override> drawing_;
};

// The screenshots in the current folder (the game folder), found as the
// game's files are.
std::vector<std::string> Screenshots() {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA("ScreenShot_*", &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

std::string ScreenshotName(const SYSTEMTIME& t) {
  char name[96];
  std::snprintf(name, sizeof name, "ScreenShot_%d_%02d%02d_%02d_%02d_%02d.png", t.wYear, t.wMonth, t.wDay, t.wHour,
                t.wMinute, t.wSecond);
  return name;
}

}  // namespace

// The seconds counter moves on by whole seconds of the clock, so it keeps
// the clock's pace however the frames fall; the logic rate is the frames of
// the last half second, doubled.
TEST_F(DebugTools, FrameRateCounterKeepsTheClocksPace) {
  FakeClock clock(1'000'000'000);
  struct Case {
    std::vector<int> period;  // ms between frames, repeated
    int frames;
    int32_t seconds, fraction, rate;
  };
  for (const Case& c : {Case{{17}, 1000, 17, 0, 60}, Case{{17, 17, 16}, 600, 10, 0, 60}, Case{{40}, 251, 10, 40, 26}}) {
    ResetFrameRateCounter();
    TheMainInterpreter->playSeconds = 0;
    CountFrameRate(true);
    for (int frame = 0; frame < c.frames; ++frame) {
      clock.AdvanceMs(c.period[frame % c.period.size()]);
      CountFrameRate(true);
    }
    EXPECT_EQ(Read(9000029), c.seconds) << c.frames;
    EXPECT_EQ(Read(9000030), c.fraction) << c.frames;
    EXPECT_EQ(Read(9000031), c.rate) << c.frames;
  }
}

// F5 steps its own frame-skip level, whatever Game.ini set: 0.5, 0.34, 1.0.
TEST_F(DebugTools, F5CyclesTheFrameSkip) {
  FrameSkip = 2;
  WriteIntVariable(*TheVariableStore, 9000033, 2);
  struct Step {
    float ratio;
    int32_t level;
  };
  for (const Step s : {Step{0.5f, 1}, Step{0.34f, 2}, Step{1.0f, 0}}) {
    TapDebugKey(kKeyF5);
    EXPECT_EQ(TheMainInterpreter->drawRatio, s.ratio);
    EXPECT_EQ(Read(9000033), s.level);
    EXPECT_EQ(FrameSkip, s.level);
    EXPECT_EQ(HandleDebugKeys(1), s.level);
  }
}

// F4 steps the window scale: the largest that fits the desktop, half, 1.0;
// the software mode leaves out the half size.
TEST_F(DebugTools, F4CyclesTheWindowScale) {
  // The offscreen driver's desktop: 1024 x 768, 1.6 times the screen either
  // way, less a margin of 0.04.
  ASSERT_EQ(GetSystemMetrics(SM_CXFULLSCREEN), 1024);
  ASSERT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), 768);
  const double fitted = 1.56;
  for (double expected : {fitted, 0.5, 1.0, fitted}) {
    TapDebugKey(kKeyF4);
    EXPECT_DOUBLE_EQ(ApiGetWindowScaleRate(), expected);
  }
  ResetDebugKeys();
  SoftModeFlag = 1;
  for (double expected : {fitted, 1.0, fitted, 1.0}) {
    TapDebugKey(kKeyF4);
    EXPECT_DOUBLE_EQ(ApiGetWindowScaleRate(), expected);
  }
}

TEST_F(DebugTools, F8ChangesTheTitleInformationAndF12ReturnsToTheTitle) {
  TheSystemState->sceneNumber = 1;
  TapDebugKey(kKeyF5);
  TheMainInterpreter->drawRatio = 1.0f;
  TapDebugKey(kKeyF8);
  EXPECT_EQ(TheSystemState->titleInformationLevel, 1);
  EXPECT_EQ(TheMainInterpreter->drawRatio, 0.5f) << "the keys' own frame skip applied again";
  TapDebugKey(kKeyF8);
  EXPECT_EQ(TheSystemState->titleInformationLevel, 0);
  EXPECT_EQ(TheSystemState->sceneNumber, 1);
  TapDebugKey(kKeyF12);
  EXPECT_EQ(TheSystemState->sceneNumber, 0);
}

// Print Screen: the frame presented, the screen written as
// "ScreenShot_<date>_<time>.png" in the game folder, then the green notice
// naming it. Not with ScreenShotFlag 0.
TEST_F(DebugTools, PrintScreenTakesAScreenshot) {
  ScreenShotFlag = 0;
  TapDebugKey(kKeyPrintScreen);
  EXPECT_TRUE(Screenshots().empty());
  EXPECT_TRUE(draw_.calls.empty() && banner_.Banners().empty());

  ScreenShotFlag = 1;
  SYSTEMTIME before, after;
  GetLocalTime(&before);
  TapDebugKey(kKeyPrintScreen);
  GetLocalTime(&after);
  const std::vector<std::string> files = Screenshots();
  ASSERT_EQ(files.size(), 1u);
  // Named by the local time it was taken at: between the two readings (the
  // names' fixed-width digits order like the times they spell).
  EXPECT_GE(files[0], ScreenshotName(before));
  EXPECT_LE(files[0], ScreenshotName(after));
  EXPECT_EQ(draw_.calls, (std::vector<std::string>{"present", "present soft screen", "write " + files[0]}));

  // The file is the presented frame, pixel for pixel.
  const PngPixels png = ReadPngPixels(folder_.PathOf(files[0]), 3);
  ASSERT_EQ(png.width, 640);
  ASSERT_EQ(png.height, 480);
  const std::vector<uint8_t>& rgb = png.bytes;
  const PresentedFrame frame = LastPresentedFrame();
  int differing = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const uint8_t* p = &rgb[(y * 640 + x) * 3];
      if ((uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]) != frame.Rgb(x, y)) ++differing;
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(frame.Rgb(639, 479), TestPicture()[479 * 640 + 639]);

  // The notice: the banner's box and places, in green, both lines large.
  ASSERT_EQ(banner_.Banners().size(), 1u);
  const ErrorBannerLayout& notice = banner_.Banners()[0];
  EXPECT_EQ(notice.lines[0],
            "\x83X\x83N\x83\x8A\x81[\x83\x93\x83V\x83\x87\x83"
            "b\x83g\x82\xF0\x8E"
            "B\x89"
            "e\x82\xB5\x82\xDC\x82\xB5\x82\xBD");  // スクリーンショットを撮影しました
  EXPECT_EQ(notice.lines[1], files[0]);
  EXPECT_EQ((std::vector<int>{notice.boxRed, notice.boxGreen, notice.boxBlue, notice.boxBlendParameter}),
            (std::vector<int>{0, 90, 0, 180}));
  EXPECT_EQ((std::vector<int>{notice.boxLeft, notice.boxTop, notice.boxRight, notice.boxBottom}),
            (std::vector<int>{0, 192, 640, 288}));
  EXPECT_EQ(notice.titleFontSize, 16);
  EXPECT_EQ(notice.detailFontSize, 16);
  EXPECT_EQ(notice.centreX, 320);
  EXPECT_EQ(notice.lineY[0], 224);
  EXPECT_EQ(notice.lineY[1], 246);
}

// A screenshot that cannot be written (its folder's name taken by a plain
// file, which stops root too) shows no notice; the failure is logged.
TEST_F(DebugTools, AScreenshotThatCannotBeWrittenShowsNoNotice) {
  LogFolder log;
  CreateLogFile();
  ScreenShotFlag = 1;
  folder_.Write("shots/kept", "");
  ASSERT_TRUE(SetCurrentDirectoryA(folder_.PathOf("shots").c_str()));
  std::filesystem::remove_all(folder_.PathOf("shots"));
  folder_.Write("shots", "a plain file");
  TapDebugKey(kKeyPrintScreen);
  ASSERT_TRUE(SetCurrentDirectoryA(folder_.Path().c_str()));
  ASSERT_EQ(draw_.calls.size(), 3u);
  const std::string written = draw_.calls[2];
  ASSERT_EQ(written.rfind("write ScreenShot_", 0), 0u) << written;
  const std::string name = written.substr(6);
  EXPECT_TRUE(banner_.Banners().empty()) << "no notice of a file that is not there";
  EXPECT_NE(log.Read().find("Screenshot: " + name + " could not be written"), std::string::npos) << log.Read();
}

// F9 in test play: the variable window, a page at a time, each until a key;
// the font back to the game's size afterwards.
TEST_F(DebugTools, F9ShowsTheVariableWindowInTestPlay) {
  Database& db = *TheSystemDatabase;
  db.contents.resize(16);
  db.definitions.resize(16);
  const auto rows = [&](int32_t type, std::vector<std::string> names) {
    db.contents[type].rows.resize(names.size());
    db.definitions[type].dataNames = std::move(names);
  };
  rows(14, {"gold", "steps"});
  rows(15, {"extra"});
  rows(4, {"name"});
  rows(6, {"message"});
  rows(5, {"none", "pad"});
  VariableStore& store = *TheVariableStore;
  WriteIntVariable(store, 2000001, 42);
  WriteIntVariable(store, 2100000, -7);
  WriteTextVariable(store, 3000000, "Alice");
  ErrorLocationMapEvent = 3;
  ErrorLocationCommonEvent = 4;
  ErrorLocationLine = 5;
  EXPECT_EQ(DebugVariableLines(), (std::vector<std::string>{
                                      "Ev3 CommonEv4 5\x8Ds",
                                      "\x81\xA1\x92\xCA\x8F\xED\x95\xCF\x90\x94-----",
                                      "\x81\xA1V0-00:    0(gold)",
                                      "\x81\xA1V0-01:   42(steps)",
                                      "\x81\xA1V1-00:   -7(extra)",
                                      "\x81\xA1\x95\xB6\x8E\x9A\x97\xF1\x95\xCF\x90\x94---",
                                      "\x81\x9CS00:Alice(name)",
                                      "\x81\xA1\xBC\xBD\xC3\xD1\x95\xCF\x90\x94-----",
                                      "\x81\x9ASys00:    0(message)",
                                      "\x81\xA1\xBC\xBD\xC3\xD1\x95\xB6\x8E\x9A\x97\xF1(\x93\xC7\x82\xDD\x8E\xE6"
                                      "\x82\xE8\x90\xEA\x97p)---",
                                      "\x81\xA6SysS00:(none)",
                                      "\x81\xA6SysS01:\x83{\x83^\x83\x93"
                                      "1(pad)",
                                  }));

  TapDebugKey(kKeyF9);
  EXPECT_TRUE(draw_.pages.empty()) << "outside test play";
  TestPlayFlag = true;
  rows(6, std::vector<std::string>(120, "v"));  // 131 lines: three columns
  TapDebugKey(kKeyF9);
  ASSERT_EQ(draw_.pages.size(), 2u) << "the last column's edge is 20 pixels past the screen";
  EXPECT_EQ(hooks_.KeyWaits(), 2);
  EXPECT_EQ(draw_.fontSizes, (std::vector<int>{9, 22}));
  const TextPage& first = draw_.pages[0];
  EXPECT_EQ(first.fontSize, 9);
  EXPECT_EQ(first.shadeBlendParameter, 190);
  ASSERT_EQ(first.texts.size(), 131u);
  EXPECT_EQ(first.texts[46], (PlacedText{0, 460, first.texts[46].text}));
  EXPECT_EQ(first.texts[47], (PlacedText{220, 0, first.texts[47].text}));
  EXPECT_EQ(first.texts[130].x, 440);
  EXPECT_EQ(draw_.pages[1].texts[130].x, 420);

  const DebugVariableColumns small = LayOutDebugVariableColumns(std::vector<std::string>(50, "x"), 16, 1);
  EXPECT_EQ(small.columnWidth, 160);
  EXPECT_EQ(small.texts[23], (PlacedText{160, 0, "x"})) << "23 lines fit above 15 chips less 8 pixels";
  EXPECT_EQ(small.lastColumnX, 320);
}

TEST(FrameTimeBar, OneSignAMillisecondThenFewer) {
  struct Case {
    int ms;
    int bars, squares, stars;
  };
  for (const Case& c : {Case{0, 0, 0, 0}, Case{3, 3, 0, 0}, Case{10, 10, 0, 0}, Case{12, 10, 0, 0}, Case{13, 10, 1, 0},
                        Case{25, 10, 5, 0}, Case{30, 10, 5, 1}, Case{200, 10, 5, 6}, Case{-4, 0, 0, 0}}) {
    std::string expected = std::to_string(c.ms);
    for (int i = 0; i < c.bars; ++i) expected += "|";
    for (int i = 0; i < c.squares; ++i) expected += "\x81\xA1";
    for (int i = 0; i < c.stars; ++i) expected += "\x81\x9A";
    EXPECT_EQ(FrameTimeBar(c.ms), expected) << c.ms;
  }
}

// The title: the game's title once each time level 0 comes; at level 1 the
// frame rates every fifth drawn frame, in test play with sprites, mouse and
// frame time every third; the played time drawn during a playback; the drawn
// frames per second published.
TEST_F(DebugTools, TitleCaptions) {
  FakeClock clock(1'000'000'000);
  TheGameInfo->texts = {"Quest"};
  const std::string marker = "-";
  for (int call = 1; call <= 60; ++call) {
    UpdateTitleAndDebugInfo(1.0f);
    if (call == 1) {
      EXPECT_EQ(Caption(),
                "\x81wQuest\x81x \x81@\x81@KARU RPG\x83G\x83"
                "f\x83"
                "B\x83^\x81[ "
                "<F8:\x8F\xEE\x95\xF1\x95\xCF\x8DX>");  // 『Quest』 　　KARU RPGエディター <F8:情報変更>
      ApiSetWindowCaption(marker.c_str());
    }
    clock.AdvanceMs(17);
  }
  EXPECT_EQ(Caption(), marker) << "set once";
  EXPECT_EQ(Read(9000032), 60);

  TheSystemState->titleInformationLevel = 1;
  TheMainInterpreter->logicFramesPerSecond = 58;
  for (int call = 61; call <= 65; ++call) {
    EXPECT_EQ(Caption(), marker) << call;
    UpdateTitleAndDebugInfo(1.0f);
  }
  // [描画FPS60/内部FPS58] ﾌﾚｰﾑｽｷｯﾌﾟ(※F5)[ｽｷｯﾌﾟなし]  (F8:情報変更)
  EXPECT_EQ(Caption(),
            "[\x95`\x89\xE6"
            "FPS60/\x93\xE0\x95\x94"
            "FPS58] \xCC\xDA\xB0\xD1\xBD\xB7\xAF\xCC\xDF(\x81\xA6"
            "F5)[\xBD\xB7\xAF\xCC\xDF\x82\xC8\x82\xB5]  (F8:\x8F\xEE\x95\xF1\x95\xCF\x8DX)");

  TestPlayFlag = true;
  TapDebugKey(kKeyF5);
  const int32_t history[5] = {3, 27, 5, 0, 0};
  std::copy(std::begin(history), std::end(history), TheSystemState->frameTimeHistory);
  Input().mouseX = 100;
  Input().mouseY = 51;
  ChipSize = 16;
  UpdateTitleAndDebugInfo(1.0f);  // call 66
  // [描画FPS60(ｽｷｯﾌﾟx2)/内部FPS58]ｽﾌﾟﾗｲﾄ0枚/ﾏｳｽ X50 Y25 / [Ev処理時間]=27||||||||||■■■■■
  EXPECT_EQ(Caption(),
            "[\x95`\x89\xE6"
            "FPS60(\xBD\xB7\xAF\xCC\xDFx2)/\x93\xE0\x95\x94"
            "FPS58]\xBD\xCC\xDF\xD7\xB2"
            "\xC4"
            "0\x96\x87/\xCF\xB3\xBD X50 Y25 / [Ev\x8F\x88\x97\x9D\x8E\x9E\x8A\xD4]=27||||||||||"
            "\x81\xA1\x81\xA1\x81\xA1\x81\xA1\x81\xA1");
  ChipSize = 32;

  TheSystemState->titleInformationLevel = 0;
  ReplayPlayback = true;
  TheReplayLog->playedFrames = 216000 + 2 * 3600 + 3 * 60 + 59;
  UpdateTitleAndDebugInfo(1.0f);
  EXPECT_EQ(Caption().substr(0, 9), "\x81wQuest\x81x") << "the title again";
  EXPECT_EQ(draw_.texts, (std::vector<PlacedText>{{530, 460, "01:02:03 235,235,255"}}));
}

namespace {

// Sound number of the kind is cached (as a stand-in handle) and its row of
// the system database (type kind + 1) names the file.
void CacheSound(int32_t kind, int32_t number, const std::string& file) {
  Database& system = *TheSystemDatabase;
  const size_t type = static_cast<size_t>(kind + 1);
  if (system.contents.size() <= type) system.contents.resize(type + 1);
  if (system.definitions.size() <= type) system.definitions.resize(type + 1);
  DbTypeContents& rows = system.contents[type];
  rows.itemCodes = {2000};
  if (rows.rows.size() <= static_cast<size_t>(number)) rows.rows.resize(static_cast<size_t>(number) + 1);
  rows.rows[static_cast<size_t>(number)].texts = {file};
  TheSoundManager->handleCaches[kind][number] = 100 + number;
}

// The texts as "x,y text", so that a difference reads plainly.
std::vector<std::string> Lines(const std::vector<PlacedText>& texts) {
  std::vector<std::string> lines;
  for (const PlacedText& t : texts) lines.push_back(std::to_string(t.x) + "," + std::to_string(t.y) + " " + t.text);
  return lines;
}

}  // namespace

// In test play while F8 is held the frame gets the overlay of what is
// loaded, in the size-3 font: counts at the top, the picture images' and cached sounds' files down the
// left, the graphic cache's from x 320 in load order, the pictures' numbers
// from y 240, eight a line. Nothing outside test play or with F8 up.
TEST_F(DebugTools, TheResourceOverlayListsWhatIsLoadedWhileF8IsHeld) {
  for (const char* file : {"Picture\\cells.png", "Picture\\frame.png"}) {
    ThePictureImageCache->entries.emplace_back().fileName = file;
  }
  for (int32_t number : {-1, 1, 2, 3, 4, 5, 6, 7, 100000, 100001}) {
    ThePictureList->pictures.emplace_back().number = number;
  }
  CacheSound(kSoundBgs, 1, "BGS\\hum.wav");
  CacheSound(kSoundSe, 0, "SE\\decide.wav");
  TheSoundManager->handleCaches[kSoundSe][5] = 7;    // no row: not listed
  TheSoundManager->handleCaches[kSoundBgm][0] = -1;  // refused: not listed
  TheGraphicCache->slots = {{"MapChip\\chips.png", 0}, {"Chara\\hero.png", 1}};
  TheMainInterpreter->textSize = 22;

  // clang-format off
  const std::vector<PlacedText> overlay = {
      // [デバッグデータ]　　[ピクチャ 10(画像数2)] / [音声数 2]
      {0, 0, "[\x83" "f\x83o\x83" "b\x83O\x83" "f\x81[\x83^]\x81@\x81@[\x83s\x83N\x83`\x83\x83 10(\x89\xE6\x91\x9C"
             "\x90\x94" "2)] / [\x89\xB9\x90\xBA\x90\x94 2] 255,255,255"},
      {0, 16, "[\x93\xC7\x8D\x9E\x83s\x83N\x83`\x83\x83] 255,120,120"},  // "[読込ピクチャ]"
      {0, 32, "Picture\\cells.png 255,255,255"},
      {0, 48, "Picture\\frame.png 255,255,255"},
      {0, 64, "[\x93\xC7\x8D\x9E\x83T\x83" "E\x83\x93\x83h] 255,255,255"},  // "[読込サウンド]"
      {0, 80, "BGS\\hum.wav 255,255,255"},
      {0, 96, "SE\\decide.wav 255,255,255"},
      {320, 16, "[\x93\xC7\x8D\x9E\x83X\x83v\x83\x89\x83" "C\x83g] 255,255,255"},  // "[読込スプライト]"
      {320, 32, "MapChip\\chips.png 255,255,255"},
      {320, 48, "Chara\\hero.png 255,255,255"},
      {0, 240, "-1, 255,255,255"},
      {80, 240, "1, 255,255,255"},
      {160, 240, "2, 255,255,255"},
      {240, 240, "3, 255,255,255"},
      {320, 240, "4, 255,255,255"},
      {400, 240, "5, 255,255,255"},
      {480, 240, "6, 255,255,255"},
      {560, 240, "7, 255,255,255"},
      {0, 256, "100000, 255,255,255"},
      {80, 256, "100001, 255,255,255"},
  };
  // clang-format on
  std::vector<PlacedText> overPlayedTime = {{530, 460, "00:00:00 235,235,255"}};
  overPlayedTime.insert(overPlayedTime.end(), overlay.begin(), overlay.end());
  // Frame after frame: the size-3 font stays while the overlay is drawn
  // (each change of size makes the font anew), the text size comes back
  // once it is gone, and before a replay's played time.
  struct Step {
    bool testPlay, f8Held, replay;
    std::vector<PlacedText> texts;
    std::vector<int> fontSizes;
  };
  // clang-format off
  const Step steps[] = {
      {true, true, false, overlay, {3}},
      {true, true, false, overlay, {3}},
      {true, false, false, {}, {22}},
      {false, true, false, {}, {}},
      {true, true, true, overPlayedTime, {3}},
      {true, true, true, overPlayedTime, {22, 3}},
  };
  // clang-format on
  for (const Step& f : steps) {
    SCOPED_TRACE(testing::Message() << "test play " << f.testPlay << ", F8 held " << f.f8Held << ", replay "
                                    << f.replay);
    draw_ = DrawRecord{};
    TestPlayFlag = f.testPlay;
    if (f.f8Held) {
      Press(kKeyF8);
    } else {
      Release(kKeyF8);
    }
    Frame();
    ReplayPlayback = f.replay;
    UpdateTitleAndDebugInfo(1.0f);
    ReplayPlayback = false;
    EXPECT_EQ(Lines(draw_.texts), Lines(f.texts));
    EXPECT_EQ(draw_.fontSizes, f.fontSizes);
  }
}
