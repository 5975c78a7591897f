/*
 * Lays out error banners and sends them to wherever they can be shown. ShowErrorBanner first asks
 * FirstErrorBannerOnly::Admit, then builds the layout from the current chip size and scale and
 * passes it through ErrorBannerSeam. The default there opens a message box while LibraryRunning is
 * unset and otherwise calls ErrorBannerLinks, which writes to debugger output until another
 * function is put in.
 */
#include "game/data/screen/error_banner.h"

#include "game/data/state/game_values.h"
#include "platform/hooks.h"
#include "platform/kernel/kernel.h"

#include <cstdio>

namespace {

// "処理地点:【マップEv %d コモンEv %d 行%d】  　※もし並列処理のｴﾗｰなら地点不明です"
constexpr const char kErrorLocationFormat[] =
    "\x8F\x88\x97\x9D\x92n\x93_:\x81y\x83}\x83"
    "b\x83vEv %d \x83R\x83\x82\x83\x93"
    "Ev %d \x8Ds%d\x81z  \x81@\x81\xA6\x82\xE0\x82\xB5\x95\xC0\x97\xF1\x8F\x88\x97\x9D\x82\xCC"
    "\xB4\xD7\xB0\x82\xC8\x82\xE7\x92n\x93_\x95s\x96\xBE\x82\xC5\x82\xB7";

// "エラー"
constexpr char kBoxCaption[] = "\x83G\x83\x89\x81[";

// The lines without the empty ones at the end, one a line.
std::string BannerText(const ErrorBannerLayout& layout) {
  size_t count = 3;
  while (count > 0 && layout.lines[count - 1].empty()) --count;
  std::string text;
  for (size_t i = 0; i < count; ++i) text += (i ? "\n" : "") + layout.lines[i];
  return text;
}

void ShowBannerWhereItCan(const ErrorBannerLayout& layout) {
  if (!LibraryRunning) {
    MessageBoxA(nullptr, BannerText(layout).c_str(), kBoxCaption, MB_OK);
  } else {
    ErrorBannerLinks->drawOnScreen(layout);
  }
}

void WriteToDebugOutput(const ErrorBannerLayout& layout) { OutputDebugStringA((BannerText(layout) + "\n").c_str()); }

}  // namespace

constinit Seam<ErrorBannerShow> ErrorBannerSeam{{.showErrorBanner = ShowBannerWhereItCan}};
constinit Seam<ErrorBannerDraw> ErrorBannerLinks{{.drawOnScreen = WriteToDebugOutput}};

ErrorBannerLayout BuildErrorBannerLayout(std::string line1, std::string line2, std::string line3, int chipSize,
                                         int displayScale) {
  ErrorBannerLayout layout;
  layout.lines[0] = std::move(line1);
  layout.lines[1] = std::move(line2);
  layout.lines[2] = std::move(line3);
  // With chip size 32 at scale 1 the box spans 0 to 640 across and 192 to 288 down, and the fonts
  // are 16 and 10 pixels.
  const int chip = chipSize * displayScale;
  layout.chip = chip;
  layout.titleFontSize = chip / 2;
  layout.detailFontSize = chip / 3;
  layout.boxLeft = 0;
  layout.boxTop = 6 * chip;
  layout.boxRight = 20 * chip;
  layout.boxBottom = 9 * chip;
  layout.boxRed = 90;
  layout.boxGreen = 0;
  layout.boxBlue = 0;
  layout.boxBlendMode = 1;
  layout.boxBlendParameter = 180;
  int offset = 0;
  if (chipSize == 16) offset = displayScale == 1 ? -10 : displayScale == 2 ? -20 : 0;
  layout.centreX = 10 * chip;
  layout.lineY[0] = 7 * chip + offset;
  layout.lineY[1] = static_cast<int>(chipSize * 7.7) * displayScale + offset;
  // The fraction is cut off before scaling: chip size 32 at scale 2 gives 268 * 2 = 536, not 537.
  layout.lineY[2] = static_cast<int>(chipSize * 8.4) * displayScale + offset;
  return layout;
}

namespace {
// Points to the outermost scope of this thread; inner scopes leave it alone, so it is cleared only
// when the outermost one ends.
thread_local FirstErrorBannerOnly* firstBannerScope = nullptr;
}  // namespace

FirstErrorBannerOnly::FirstErrorBannerOnly() : outermost_(firstBannerScope == nullptr) {
  if (outermost_) firstBannerScope = this;
}

FirstErrorBannerOnly::~FirstErrorBannerOnly() {
  if (outermost_) firstBannerScope = nullptr;
}

bool FirstErrorBannerOnly::Admit() {
  if (firstBannerScope == nullptr) return true;
  if (firstBannerScope->shown_) return false;
  // Marked on the outermost scope, so a banner admitted inside a nested one also uses up the
  // single showing.
  firstBannerScope->shown_ = true;
  return true;
}

void ShowErrorBanner(std::string line1, std::string line2, std::string line3) {
  if (!FirstErrorBannerOnly::Admit()) return;
  ErrorBannerSeam->showErrorBanner(
      BuildErrorBannerLayout(std::move(line1), std::move(line2), std::move(line3), ChipSize, DisplayScale));
}

std::string FormatErrorLocation() {
  char text[256];
  snprintf(text, sizeof text, kErrorLocationFormat, ErrorLocationMapEvent, ErrorLocationCommonEvent, ErrorLocationLine);
  return text;
}
