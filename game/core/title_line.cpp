/*
 * Counts drawn frames, sets the window caption to suit the title-information level, and draws the
 * played time during a replay and the resource overlay while F8 is held in test play.
 * UpdateTitleAndDebugInfo is meant to be called once per drawn frame, since its calls are what the
 * frame rate counts. What must last between calls sits in one state record, which ResetTitleLine
 * clears. The order inside a call matters for the font: its size is put back before the played
 * time is drawn, and the overlay, which changes it, comes last.
 */
#include "game/core/title_line.h"

#include "engine/core/api.h"
#include "game/core/core_objects.h"
#include "game/core/debug_keys.h"
#include "game/core/draw_links.h"
#include "game/core/replay_log.h"
#include "game/core/resource_overlay.h"
#include "game/data/input/input_state.h"
#include "game/data/records/game_info.h"
#include "game/data/records/game_text.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/state/system_state.h"

#include <algorithm>

namespace {

// "『%s』 　　KARU RPGエディター <F8:情報変更>"
constexpr const char kTitleFormat[] =
    "\x81w%s\x81x \x81@\x81@KARU RPG\x83G\x83"
    "f\x83"
    "B\x83^\x81[ <F8:\x8F\xEE\x95\xF1\x95\xCF\x8DX>";
// "[描画FPS%d(%s)/内部FPS%d]ｽﾌﾟﾗｲﾄ%d枚/ﾏｳｽ X%d Y%d / [Ev処理時間]=%s"
constexpr const char kTestPlayFormat[] =
    "[\x95`\x89\xE6"
    "FPS%d(%s)/\x93\xE0\x95\x94"
    "FPS%d]\xBD\xCC\xDF\xD7\xB2\xC4%d\x96\x87/\xCF\xB3\xBD "
    "X%d Y%d / [Ev\x8F\x88\x97\x9D\x8E\x9E\x8A\xD4]=%s";
// "[描画FPS%d/内部FPS%d] ﾌﾚｰﾑｽｷｯﾌﾟ(※F5)[%s]  (F8:情報変更)"
constexpr const char kFrameRateFormat[] =
    "[\x95`\x89\xE6"
    "FPS%d/\x93\xE0\x95\x94"
    "FPS%d] \xCC\xDA\xB0\xD1\xBD\xB7\xAF\xCC\xDF(\x81\xA6"
    "F5)[%s]  (F8:\x8F\xEE\x95\xF1\x95\xCF\x8DX)";
constexpr const char* kFrameSkipTexts[3] = {
    "\xBD\xB7\xAF\xCC\xDF\x82\xC8\x82\xB5",  // "ｽｷｯﾌﾟなし"
    "\xBD\xB7\xAF\xCC\xDFx2",                // "ｽｷｯﾌﾟx2"
    "\xBD\xB7\xAF\xCC\xDFx3",                // "ｽｷｯﾌﾟx3"
};
constexpr const char kBarSign[] = "|";
constexpr const char kSquareSign[] = "\x81\xA1";  // "■"
constexpr const char kStarSign[] = "\x81\x9A";    // "★"
// Reached at 55 ms: 10 bars, 5 squares and 6 stars. Longer times add no signs, but the number in
// front still shows them.
constexpr int kMostSigns = 21;

constexpr const char kPlayedTimeFormat[] = "%.2i:%.2i:%.2i";
constexpr int kPlayedTimeX = 530, kPlayedTimeY = 460;
// Played time is counted in frames at 60 a second: 223265 frames give 1 hour, 2 minutes and 1
// second, shown as 01:02:01.
constexpr int kFramesPerHour = 216000, kFramesPerMinute = 3600, kFramesPerSecond = 60;

constexpr uint32_t kSecondMs = 1000;

struct TitleLineState {
  bool started = false;
  int32_t drawnCount = 0;
  uint32_t countStart = 0;
  int32_t drawnPerSecond = 0;
  int32_t shownLevel = -1;  // the level of the caption shown last
  uint32_t calls = 0;
  // The overlay left the default font at its size. It stays so while the
  // overlay is drawn frame after frame, since each change of size makes the
  // font anew.
  bool overlayFontSize = false;
};
TitleLineState state;

void DrawPlayedTime() {
  const int32_t frames = std::max(TheReplayLog->playedFrames, 0);
  const std::string text =
      FormatGameText(kPlayedTimeFormat, frames / kFramesPerHour, frames % kFramesPerHour / kFramesPerMinute,
                     frames % kFramesPerMinute / kFramesPerSecond);
  DrawGameText(kPlayedTimeX, kPlayedTimeY, text.c_str(), 235, 235, 255);
}

const char* FrameSkipText() {
  const int level = HandleDebugKeys(1);
  // A level outside 0-2 falls back to the first text instead of reading past the table.
  return kFrameSkipTexts[level >= 0 && level < 3 ? level : 0];
}

std::string TestPlayCaption(const MainInterpreter& interpreter) {
  const int32_t* history = TheSystemState->frameTimeHistory;
  const int32_t longest = *std::max_element(history, history + 5);
  const InputState& input = *TheInputState;
  // The mouse position is multiplied before it is divided, to keep whole-number precision: x 100
  // with a ChipSize of 16 gives 50.
  return FormatGameText(kTestPlayFormat, state.drawnPerSecond, FrameSkipText(), interpreter.logicFramesPerSecond,
                        ApiCountGraphs(), input.mouseX * ChipSize / 32, input.mouseY * ChipSize / 32,
                        FrameTimeBar(longest).c_str());
}

}  // namespace

std::string FrameTimeBar(int milliseconds) {
  std::string bar = std::to_string(milliseconds);
  int signs = 0;
  // One bar for each of the first 10 ms, a square for every 3 ms up to 25, then a star for every 5
  // ms. 30 ms gives "30", 10 bars, 5 squares and 1 star; 0 or less gives the number alone.
  for (int ms = 1; ms <= milliseconds && signs < kMostSigns; ++ms) {
    const char* sign = ms <= 10   ? kBarSign
                       : ms <= 25 ? ((ms - 10) % 3 == 0 ? kSquareSign : nullptr)
                                  : ((ms - 25) % 5 == 0 ? kStarSign : nullptr);
    if (!sign) continue;
    bar += sign;
    ++signs;
  }
  return bar;
}

void UpdateTitleAndDebugInfo(float /*drawRatio*/) {
  const auto now = static_cast<uint32_t>(ApiReadMillisecondClock(0));
  // The first call starts the count at the current clock; from a start of 0, the first second
  // would usually end at once with a count of 1.
  if (!state.started) {
    state.started = true;
    state.countStart = now;
  }
  ++state.drawnCount;
  // Unsigned subtraction stays right when the clock wraps: from 4294967000 to 704 is 1000 ms. The
  // count covers the whole time since the start, so after a long stall it spans more than a
  // second.
  if (now - state.countStart >= kSecondMs) {
    state.drawnPerSecond = state.drawnCount;
    state.drawnCount = 0;
    state.countStart = now;
  }
  const bool overlay = TestPlayFlag && TheInputState->f8.held;
  // The played time and the texts of later frames are drawn at the text
  // size (system variable 8).
  if (state.overlayFontSize && (!overlay || ReplayPlayback)) {
    // During a replay with the overlay held, this runs on each frame, because the played time
    // below needs the text size back before the overlay changes it again.
    ChangeGameFontSize(TheMainInterpreter->textSize);
    state.overlayFontSize = false;
  }
  if (ReplayPlayback) DrawPlayedTime();

  MainInterpreter& interpreter = *TheMainInterpreter;
  const int32_t level = TheSystemState->titleInformationLevel;
  ++state.calls;
  // Level 0 has a fixed caption, so it is set once when the level changes to 0; the initial shown
  // level of -1 makes the first call set it too.
  if (level == 0 && state.shownLevel != 0) {
    ApiSetWindowCaption(FormatGameText(kTitleFormat, TheGameInfo->Text(kTextTitle).c_str()).c_str());
  } else if (level == 1 && TestPlayFlag) {
    // Test play refreshes its caption on every third call. The test sits inside the branch so that
    // the other two calls do not fall through to the plain frame-rate caption.
    if (state.calls % 3 == 0) ApiSetWindowCaption(TestPlayCaption(interpreter).c_str());
  } else if (level == 1 && state.calls % 5 == 0) {
    ApiSetWindowCaption(
        FormatGameText(kFrameRateFormat, state.drawnPerSecond, interpreter.logicFramesPerSecond, FrameSkipText())
            .c_str());
  }
  if (overlay) {
    DrawResourceOverlay();
    state.overlayFontSize = true;
  }
  state.shownLevel = level;
  interpreter.drawnFramesPerSecond = state.drawnPerSecond;
}

void ResetTitleLine() { state = TitleLineState{}; }
