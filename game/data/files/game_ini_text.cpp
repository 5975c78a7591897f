#include "game/data/files/game_ini.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int WindowModeFlag = 1;
int SEandBGM = 3;
std::string Proxy;
std::string ProxyPort;
int ScreenShotFlag = 1;
int SoftModeFlag = 0;
int FrameSkip = 0;

void ResetGameIniValues() {
  WindowModeFlag = 1;
  SEandBGM = 3;
  Proxy.clear();
  ProxyPort.clear();
  ScreenShotFlag = 1;
  SoftModeFlag = 0;
  FrameSkip = 0;
}

namespace {

// "SEandBGM=%d  # 0:SE･BGMなし 1:SEのみ 2:BGMのみ 3:SE+BGMあり"
constexpr const char kSeAndBgmLine[] =
    "SEandBGM=%d  # 0:SE\xA5"
    "BGM\x82\xC8\x82\xB5 1:SE\x82\xCC\x82\xDD 2:BGM\x82\xCC\x82\xDD "
    "3:SE+BGM\x82\xA0\x82\xE8";

// Where the value of "key=" starts, or npos.
size_t ValueStart(const std::string& text, const char* key) {
  size_t at = text.find(key);
  return at == std::string::npos ? at : at + strlen(key);
}

// One character read as a number: a digit gives its value, anything else 0.
int ReadFlag(const std::string& text, const char* key, int missing) {
  size_t at = ValueStart(text, key);
  if (at == std::string::npos) return missing;
  char c = at < text.size() ? text[at] : '\0';
  return c >= '0' && c <= '9' ? c - '0' : 0;
}

// A C-style integer (sign, digits, up to the first other character), held
// within the int range.
int ReadInt(const std::string& text, const char* key, int missing) {
  size_t at = ValueStart(text, key);
  if (at == std::string::npos) return missing;
  long long value = strtoll(text.c_str() + at, nullptr, 10);
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The rest of the line, without its line end, whether CR LF or LF alone.
std::string ReadLine(const std::string& text, const char* key) {
  size_t at = ValueStart(text, key);
  if (at == std::string::npos) return "";
  size_t end = text.find('\n', at);
  if (end == std::string::npos) end = text.size();
  if (end > at && text[end - 1] == '\r') --end;
  return text.substr(at, end - at);
}

}  // namespace

GameIniValues ParseGameIniText(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  GameIniValues values;
  values.start = ReadInt(text, "Start=", 0);
  values.softModeFlag = ReadFlag(text, "SoftModeFlag=", 0);
  values.windowModeFlag = ReadFlag(text, "WindowModeFlag=", 0);
  values.seAndBgm = ReadFlag(text, "SEandBGM=", 3);
  values.frameSkip = ReadFlag(text, "FrameSkip=", 0);
  values.proxy = ReadLine(text, "Proxy=");
  values.proxyPort = ReadLine(text, "ProxyPort=");
  values.screenShotFlag = ReadFlag(text, "ScreenShotFlag=", 1);
  return values;
}

std::string FormatGameIniText(const GameIniValues& v) {
  char seAndBgm[128];
  snprintf(seAndBgm, sizeof seAndBgm, kSeAndBgmLine, v.seAndBgm);
  return "Start=" + std::to_string(v.start) + "\r\nSoftModeFlag=" + std::to_string(v.softModeFlag) +
         "\r\nWindowModeFlag=" + std::to_string(v.windowModeFlag) + "\r\n" + seAndBgm +
         "\r\nFrameSkip=" + std::to_string(v.frameSkip) + "\r\nProxy=" + v.proxy + "\r\nProxyPort=" + v.proxyPort +
         "\r\nScreenShotFlag=" + std::to_string(v.screenShotFlag);
}
