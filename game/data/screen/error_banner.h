// The on-screen error banner: up to three lines in a translucent red box
// across the middle of the 640 x 480 screen, shown until a key is pressed,
// after which the game goes on. The layout is computed here; showing it goes
// through a replaceable table so tests record banners instead of waiting.
// While the library is not running there is no screen: the lines are shown
// in a message box.
#pragma once

#include "platform/seam.h"

#include <string>

struct ErrorBannerLayout {
  std::string lines[3];
  int chip;            // ChipSize x DisplayScale pixels
  int titleFontSize;   // line 1
  int detailFontSize;  // lines 2 and 3
  int boxLeft, boxTop, boxRight, boxBottom;
  int boxRed, boxGreen, boxBlue;
  int boxBlendMode, boxBlendParameter;  // 1 (alpha) at 180
  int centreX;                          // each line is drawn at centreX - its width / 2
  int lineY[3];
};

ErrorBannerLayout BuildErrorBannerLayout(std::string line1, std::string line2, std::string line3, int chipSize,
                                         int displayScale);

// Shows the banner: the real version shows a message box while the library
// is not running, else draws it through ErrorBannerLinks.
struct ErrorBannerShow {
  void (*showErrorBanner)(const ErrorBannerLayout& layout);
};
extern constinit Seam<ErrorBannerShow> ErrorBannerSeam;

// Draws the banner, presents the frame and waits for a key: the game's
// start-up fills it while the library runs. Unfilled, the lines go to
// debugger output.
struct ErrorBannerDraw {
  void (*drawOnScreen)(const ErrorBannerLayout& layout);
};
extern constinit Seam<ErrorBannerDraw> ErrorBannerLinks;

// Shows the banner with the current ChipSize and DisplayScale.
void ShowErrorBanner(std::string line1, std::string line2, std::string line3);

// While one lives on this thread, only the first banner asked for is shown:
// a text whose codes are broken many times over (a string variable holding
// its own broken code repeats it thousands of times) reports its first fault
// and goes on, instead of waiting for a key once per fault. Scopes inside
// it change nothing.
class FirstErrorBannerOnly {
public:
  FirstErrorBannerOnly();
  ~FirstErrorBannerOnly();
  FirstErrorBannerOnly(const FirstErrorBannerOnly&) = delete;
  FirstErrorBannerOnly& operator=(const FirstErrorBannerOnly&) = delete;

  // Asked by ShowErrorBanner: whether the banner asked for now shows.
  static bool Admit();

private:
  bool outermost_;
  bool shown_ = false;
};

// "処理地点:【マップEv %d コモンEv %d 行%d】  　※もし並列処理のｴﾗｰなら地点不明です"
// with the map event, common event and line the interpreter last published.
std::string FormatErrorLocation();
