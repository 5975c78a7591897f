#include "game/core/debug_keys.h"

#include "engine/core/api.h"
#include "game/core/debug_variable_list.h"
#include "game/core/draw_links.h"
#include "game/data/files/game_folder_writes.h"
#include "game/data/files/game_ini.h"
#include "game/data/input/input_state.h"
#include "game/data/screen/error_banner.h"
#include "game/data/screen/frame_skip.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/state/system_state.h"
#include "game/data/utilities/game_log.h"
#include "platform/kernel/kernel.h"
#include "platform/window/window.h"

#include <cstdio>

namespace {

constexpr const char kScreenshotNameFormat[] = "ScreenShot_%d_%02d%02d_%02d_%02d_%02d.png";
// "スクリーンショットを撮影しました"
constexpr const char kScreenshotNotice[] =
    "\x83X\x83N\x83\x8A\x81[\x83\x93\x83V\x83\x87\x83"
    "b\x83g\x82\xF0\x8E"
    "B\x89"
    "e\x82\xB5\x82\xDC\x82\xB5\x82\xBD";

constexpr int kScreenWidth = 640, kScreenHeight = 480;

// The keys' own settings, kept for the run.
struct DebugKeySettings {
  int windowScaleMode = 0;  // 0 scale 1.0, 1 the largest that fits, 2 half
  int frameSkipLevel = 0;
};
DebugKeySettings settings;

// The largest window scale at which the game's screen fits the desktop's
// full-screen client area, less a margin for the window's frame.
double FittedWindowScale() {
  const double rx = GetSystemMetrics(SM_CXFULLSCREEN) / static_cast<double>(kScreenWidth);
  const double ry = GetSystemMetrics(SM_CYFULLSCREEN) / static_cast<double>(kScreenHeight);
  return (ry + 0.1 > rx ? rx : ry) - 0.04;
}

void StepWindowScale() {
  settings.windowScaleMode = (settings.windowScaleMode + 1) % 3;
  // The software mode draws no half-size window.
  if (settings.windowScaleMode == 2 && SoftModeFlag == 1) settings.windowScaleMode = 0;
  const double rates[3] = {1.0, FittedWindowScale(), 0.5};
  ApiSetWindowScaleRate(rates[settings.windowScaleMode]);
}

// The notice is laid out and shown as the error banner is, in a green box,
// both lines in the larger font.
void ShowScreenshotNotice(const std::string& fileName) {
  ErrorBannerLayout layout = BuildErrorBannerLayout(kScreenshotNotice, fileName, "", ChipSize, DisplayScale);
  layout.boxRed = 0;
  layout.boxGreen = 90;
  layout.boxBlue = 0;
  layout.detailFontSize = layout.titleFontSize;
  ErrorBannerSeam->showErrorBanner(layout);
}

}  // namespace

int HandleDebugKeys(int query) {
  if (query == 1) return settings.frameSkipLevel;
  const InputState& input = *TheInputState;
  if (input.f4.pressed) StepWindowScale();
  if (input.f5.pressed) {
    settings.frameSkipLevel = (settings.frameSkipLevel + 1) % 3;
    SetFrameSkip(*TheMainInterpreter, settings.frameSkipLevel);
  }
  if (input.f8.pressed) {
    int32_t& level = TheSystemState->titleInformationLevel;
    level = (level + 1) % 2;
    SetFrameSkip(*TheMainInterpreter, settings.frameSkipLevel);
  }
  if (input.f9.pressed && TestPlayFlag) BuildDebugVariableList(true);
  if (input.f12.pressed) TheSystemState->sceneNumber = 0;
  if (input.printScreen.pressed && ScreenShotFlag != 0) TakeScreenshot();
  return -1;
}

void ResetDebugKeys() { settings = DebugKeySettings{}; }

std::string TakeScreenshot() {
  PresentGameFrame();
  PresentGameSoftScreen();
  SYSTEMTIME now;
  GetLocalTime(&now);
  char name[96];
  std::snprintf(name, sizeof name, kScreenshotNameFormat, now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                now.wSecond);
  // The notice names a file that is there; a failed write is only logged.
  if (!MayWriteInGameFolder(name, "Screenshot")) return "";
  if (WriteGameScreenPng(0, 0, kScreenWidth, kScreenHeight, name) != 0) {
    WriteGameLog(std::string("Screenshot: ") + name + " could not be written");
    return "";
  }
  ShowScreenshotNotice(name);
  return name;
}
