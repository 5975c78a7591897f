// Fuzzes the text walk that draws messages, choices and string pictures:
// the input's first byte picks how (expanded from the backslash form first
// or taken as the internal form as it is; a choice list or a message; shown
// whole or typed frame by frame), the rest is the text. It is measured and
// drawn over running graphics with a face of the game's own, text colours
// from the system database and icons that are missing.
#include "engine/core/api.h"
#include "engine/graphics/display/screen_device.h"
#include "game/data/records/database.h"
#include "game/data/records/game_info.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/variables/variable_store.h"
#include "game/display/display_objects.h"
#include "game/display/message_codes.h"
#include "game/display/text_renderer.h"
#include "game/display/text_resources.h"
#include "platform/fonts/gdi_font.h"
#include "tests/support/graphics/running_graphics.h"
#include "tests/support/media/font_file_writer.h"
#include "tools/fuzz/fuzz_support.h"

namespace {

// "カル", the face's Japanese name.
constexpr char kFace[] = "\x83J\x83\x8B";

void SetUpText() {
  static const bool fontAdded = [] {
    FuzzFolder().Write("Face.ttf", TrueTypeFontFile({"KaruFuzzFace", "\xE3\x82\xAB\xE3\x83\xAB"}));
    return AddFontResourceA("Face.ttf") == 1;
  }();
  if (!fontAdded) __builtin_trap();
  ScreenDevice.colorBits = ScreenDevice.requestedColorBits = 32;
  ScreenDevice.softwareImageFlag = 1;
  UpdateScreenColorFormat();
  GameInfo& info = *TheGameInfo;
  info.texts[3] = kFace;
  info.settings[10] = 1;  // character gap
  info.settings[11] = 4;  // line spacing
  info.settings[12] = 6;  // choice line spacing
  info.settings[14] = 1;  // plain fonts
  TheMainInterpreter->textSize = 20;
  Database& db = *TheSystemDatabase;
  db.contents.resize(13);
  db.definitions.resize(13);
  db.contents[12].itemCodes = {1000, 1001, 1002};
  db.contents[12].rows.clear();
  for (int row = 0; row < 14; ++row) db.contents[12].rows.push_back({{row * 18, 255 - row * 18, row * 7}, {""}});
  db.definitions[12].contentDefaults = {0, 0, 0};
  InitFontFaces(*TheTextResources);
  WriteTextVariable(*TheVariableStore, 3000000, "\\c[3]ab\\f[30]\x8A\xBF");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const RunningGraphics graphics;
  const FreshGameState state;
  SetUpText();
  const uint8_t how = data[0];
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  WithinCost(size, [&] {
    if (how & 1) text = ExpandMessageCodes(*TheVariableStore, text, {});
    TextRenderState walk;
    InitTextRenderState(walk, 10, 20);
    walk.sourceText = text;
    walk.listMode = how & 2;
    walk.listRows = how & 2 ? 4 : 0;
    walk.showAll = !(how & 4);
    ResetTextRenderState(walk);
    int32_t width = 0, height = 0;
    MeasureCodedText(walk, &width, &height);
    for (int frame = 0; frame < (walk.showAll ? 1 : 30); ++frame) {
      DrawCodedText(walk, true, 1.0, 1.0);
      StepTextTyping(walk);
      walk.keyWait = false;
    }
    DrawCodedText(walk, true, how & 8 ? 2.5 : 1.0, how & 16 ? 0.5 : 1.0);
  });
  return 0;
}
