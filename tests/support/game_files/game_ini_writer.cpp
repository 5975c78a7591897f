/*
 * Joins the settings into one string, the numbers through std::to_string and the two proxy values
 * as they stand.
 */
#include "tests/support/game_files/game_ini_writer.h"

// The comment's literal is split after \xA5 because a hex escape takes in every hex digit that
// follows, and the B of BGM is one.
std::string WriteGameIniFixture(const GameIniValues& f) {
  // The comment reads "# 0:SE･BGMなし 1:SEのみ 2:BGMのみ 3:SE+BGMあり".
  const std::string comment =
      "  # 0:SE\xA5"
      "BGM\x82\xC8\x82\xB5 1:SE\x82\xCC\x82\xDD 2:BGM\x82\xCC\x82\xDD 3:SE+BGM\x82\xA0\x82\xE8";
  return "Start=" + std::to_string(f.start) + "\r\n" + "SoftModeFlag=" + std::to_string(f.softModeFlag) + "\r\n" +
         "WindowModeFlag=" + std::to_string(f.windowModeFlag) + "\r\n" + "SEandBGM=" + std::to_string(f.seAndBgm) +
         comment + "\r\n" + "FrameSkip=" + std::to_string(f.frameSkip) + "\r\n" + "Proxy=" + f.proxy + "\r\n" +
         "ProxyPort=" + f.proxyPort + "\r\n" + "ScreenShotFlag=" + std::to_string(f.screenShotFlag);
}
