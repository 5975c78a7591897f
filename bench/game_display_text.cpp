// A full message window's text (three lines with colour, size, icon and
// variable codes) laid out and drawn by the text renderer into a 640 x 480
// draw screen (software images, 32 bits, plain fonts), against issuing the
// same glyph and icon draws directly through the library's entries,
// measured in the same run:
//   layout_and_draw: a new text measured and drawn once (what the first
//                    frame of a message pays), over the direct draws;
//   draw_pass:       the drawing pass alone (every later frame), over the
//                    direct draws;
//   window_frame:    the message window's update and drawing of that text,
//                    all shown (every frame while it waits for decide), over
//                    the direct draws.
#include "bench/ratio_timing.h"
#include "engine/core/api.h"
#include "engine/graphics/display/screen_device.h"
#include "game/core/game_state.h"
#include "game/data/records/database.h"
#include "game/data/records/game_info.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/state/system_state.h"
#include "game/data/variables/variable_store.h"
#include "game/display/message_codes.h"
#include "game/display/message_window.h"
#include "game/display/text_draw_target.h"
#include "game/display/text_renderer.h"
#include "game/display/text_resources.h"
#include "tests/support/graphics/running_graphics.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// "\c[1]Hello \v[5], 漢字のテキスト\i[3]\n\f[28]Big \c[2]text\f[22] and \i[3] more\n\E最後の行\N: \v[6] gold\!"
const std::string kSource =
    "\\c[1]Hello \\v[5], \x8A\xBF\x8E\x9A\x82\xCC\x83\x65\x83L\x83X\x83g\\i[3]\n"
    "\\f[28]Big \\c[2]text\\f[22] and \\i[3] more\n"
    "\\E\x8D\xC5\x8C\xE3\x82\xCC\x8Ds\\N: \\v[6] gold";

class Recorder : public TextDrawTarget {
public:
  void DrawGlyph(const GlyphDraw& glyph) override { glyphs.push_back(glyph); }
  void DrawIcon(const IconDraw& icon) override { icons.push_back(icon); }
  std::vector<GlyphDraw> glyphs;
  std::vector<IconDraw> icons;
};

void SetUpGame() {
  BuildGameState();
  ScreenDevice.colorBits = ScreenDevice.requestedColorBits = 32;
  ScreenDevice.softwareImageFlag = 1;
  UpdateScreenColorFormat();
  TheGameInfo->settings[14] = 1;  // plain fonts
  Database& db = *TheSystemDatabase;
  db.contents.resize(13);
  db.definitions.resize(13);
  db.contents[12].itemCodes = {1000, 1001, 1002};
  db.contents[12].rows = {DbDataRow{{255, 255, 255}, {""}}, DbDataRow{{255, 64, 64}, {""}},
                          DbDataRow{{64, 255, 64}, {""}}};
  WriteIntVariable(*TheVariableStore, 2000005, 1234);
  WriteIntVariable(*TheVariableStore, 2000006, -56789);
  TextResources& resources = *TheTextResources;
  InitFontFaces(resources);
  const int icon = ApiCreateBlankGraph(24, 24, 1);
  resources.icons.handles.assign(4, 0);
  resources.icons.handles[3] = icon;
  resources.icons.widths[3] = resources.icons.heights[3] = 24;
}

// The recorded glyph and icon draws issued through the library's entries.
void DrawDirectly(const Recorder& recorder) {
  for (const GlyphDraw& g : recorder.glyphs) ApiDrawTextWithFont(g.x, g.y, g.text.c_str(), g.colour, g.font, 0, 0);
  for (const IconDraw& i : recorder.icons) ApiDrawGraphStretched(i.x1, i.y1, i.x2, i.y2, i.graph, 1);
}

void BM_MessageText(benchmark::State& state) {
  RunningGraphics graphics;
  SetUpGame();
  const int screen = ApiCreateBlankGraph(640, 480, 1);
  ApiSelectDrawScreen(screen);
  TextRenderState text;
  InitTextRenderState(text, 16, 304);
  text.sourceText = ExpandMessageCodes(*TheVariableStore, kSource, MessageCodeContext{});
  text.showAll = true;

  Recorder recorder;
  SetTextDrawTarget(&recorder);
  DrawCodedText(text, false, 1.0, 1.0);
  DrawCodedText(text, true, 1.0, 1.0);
  SetTextDrawTarget(nullptr);
  if (recorder.glyphs.size() < 50 || recorder.icons.size() != 2) {
    state.SkipWithError(("the text is not drawn whole: " + std::to_string(recorder.glyphs.size()) + " glyphs, " +
                         std::to_string(recorder.icons.size()) + " icons")
                            .c_str());
  }

  auto direct = [&] { DrawDirectly(recorder); };
  auto drawPass = [&] { DrawCodedText(text, true, 1.0, 1.0); };
  auto layoutAndDraw = [&] {
    text.laidOutText.clear();  // a new text: reset, measure, draw
    DrawCodedText(text, false, 1.0, 1.0);
    DrawCodedText(text, true, 1.0, 1.0);
  };
  // Rounds of the three, side by side, so that a change in the machine's
  // load reaches all of them; the medians of the rounds' ratios.
  std::vector<double> drawRatios, layoutRatios;
  double directSeconds = 0;
  for (auto _ : state) {
    const double reference = MeanSecondsOf(direct);
    drawRatios.push_back(MeanSecondsOf(drawPass) / reference);
    layoutRatios.push_back(MeanSecondsOf(layoutAndDraw) / reference);
    directSeconds = reference;
  }
  state.counters["glyphs"] = static_cast<double>(recorder.glyphs.size());
  state.counters["layout_and_draw"] = MedianOf(layoutRatios);
  state.counters["draw_pass"] = MedianOf(drawRatios);
  state.counters["direct_us"] = directSeconds * 1e6;
  ApiSelectDrawScreen(-2);
  TearDownGameState();
}

BENCHMARK(BM_MessageText)->Iterations(7)->Unit(benchmark::kMicrosecond);

void BM_MessageWindowFrame(benchmark::State& state) {
  RunningGraphics graphics;
  SetUpGame();
  const int screen = ApiCreateBlankGraph(640, 480, 1);
  ApiSelectDrawScreen(screen);
  TheMainInterpreter->messageSpeed = 1000000;  // typed whole at once
  TheMainInterpreter->messageOpenDelay = 0;
  TheSystemState->pendingMessageText = ExpandMessageCodes(*TheVariableStore, kSource, MessageCodeContext{});
  MessageWindow window;
  UpdateMessageWindow(window);  // opens
  UpdateMessageWindow(window);  // types it all
  Recorder recorder;
  SetTextDrawTarget(&recorder);
  DrawMessageWindow(window);
  SetTextDrawTarget(nullptr);
  if (recorder.glyphs.size() < 50 || recorder.icons.size() != 2 || !TheSystemState->allShown) {
    state.SkipWithError("the message is not shown whole");
  }
  auto direct = [&] { DrawDirectly(recorder); };
  auto frame = [&] {
    UpdateMessageWindow(window);
    DrawMessageWindow(window);
  };
  std::vector<double> ratios;
  for (auto _ : state) {
    const double reference = MeanSecondsOf(direct);
    ratios.push_back(MeanSecondsOf(frame) / reference);
  }
  state.counters["window_frame"] = MedianOf(ratios);
  ResetMessageWindow(window);
  ApiSelectDrawScreen(-2);
  TearDownGameState();
}

BENCHMARK(BM_MessageWindowFrame)->Iterations(7)->Unit(benchmark::kMicrosecond);

}  // namespace
