/*
 * Builds the setting in which coded text can be drawn and checked, then turns the results into
 * values a test can compare. SetUp installs a font, settings, colours and the recording target;
 * Shown runs the renderer, whose draws land in that target, and DrawsText prints them. GraphRgb
 * checks real pixels instead, which needs passOn set so that draws go beyond the recorder.
 */
#include "tests/game/display/text_fixture.h"

#include "engine/core/api.h"
#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/graphs/graph_image.h"
#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/images/image_record.h"
#include "engine/graphics/surfaces/color_format.h"
#include "engine/graphics/surfaces/surface2d.h"
#include "game/data/records/game_info.h"
#include "game/display/text_resources.h"
#include "platform/fonts/gdi_font.h"
#include "tests/support/media/font_file_writer.h"
#include "tests/support/media/image_writers.h"

#include <cstdio>

namespace {
// Serves both ways: SetColourRows writes these into the database, and DrawsText searches them to
// turn a drawn colour back into its row. A repeated value would always print as its first row.
constexpr uint32_t kColours[] = {0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0x808080, 0x800000, 0x008000,
                                 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x404040, 0xFFFF00};
constexpr char kFontFile[] = "TestFace.ttf";
}  // namespace

// The row is not checked, so it must be 0 to 13.
uint32_t TestColourRgb(int row) { return kColours[row]; }

void RecordingTextTarget::DrawGlyph(const GlyphDraw& glyph) {
  glyphs.push_back(glyph);
  order += 'g';
  if (passOn) TextDrawTarget::DrawGlyph(glyph);
}

void RecordingTextTarget::DrawIcon(const IconDraw& icon) {
  icons.push_back(icon);
  order += 'i';
  if (passOn) TextDrawTarget::DrawIcon(icon);
}

void TextTest::SetUp() {
  GameState::SetUp();
  ScreenDevice.colorBits = ScreenDevice.requestedColorBits = 32;
  ScreenDevice.softwareImageFlag = 1;
  UpdateScreenColorFormat();
  // The face is listed under its Japanese name, "カル".
  testFace_ = "\x83J\x83\x8B";
  // The second name is the UTF-8 form of the same two characters that testFace_ holds in code page
  // 932.
  folder_.Write(kFontFile, TrueTypeFontFile({"KaruTestFace", "\xE3\x82\xAB\xE3\x83\xAB"}));
  ASSERT_EQ(AddFontResourceA(kFontFile), 1);
  GameInfo& info = *TheGameInfo;
  info.texts[3] = testFace_;
  info.settings[10] = 0;  // character gap
  info.settings[11] = 4;  // line spacing
  info.settings[12] = 6;  // choice line spacing
  info.settings[14] = 1;  // plain fonts
  TheMainInterpreter->textSize = 20;
  TheMainInterpreter->codedTextSetting = 0;
  SetColourRows(14);
  // Comes after the font is added and the settings are filled in; a test that changes the plain
  // fonts setting calls this again.
  InitFontFaces(*TheTextResources);
  SetTextDrawTarget(&recorder_);
}

void TextTest::TearDown() {
  // The target is a member of this fixture, so it is detached before the fixture goes away.
  SetTextDrawTarget(nullptr);
  RemoveFontResourceA(kFontFile);
  GameState::TearDown();
}

// Count may be 0 to 14; 0 leaves the type present but without rows.
void TextTest::SetColourRows(int count) {
  Database& db = *TheSystemDatabase;
  db.contents.resize(13);
  db.definitions.resize(13);
  DbTypeContents& colours = db.contents[12];
  colours.itemCodes = {1000, 1001, 1002};
  colours.rows.clear();
  for (int row = 0; row < count; ++row) {
    const uint32_t rgb = kColours[row];
    DbDataRow data;
    // One number per channel, red first: 0x808000 becomes 128, 128, 0.
    data.numbers = {static_cast<int32_t>(rgb >> 16), static_cast<int32_t>(rgb >> 8 & 0xFF),
                    static_cast<int32_t>(rgb & 0xFF)};
    colours.rows.push_back(data);
  }
  db.definitions[12].contentDefaults = {0, 0, 0};
  // Marks the table as not built, so that rows changed in the middle of a test count.
  TheTextResources->colourTableBuilt = false;
}

void TextTest::WriteIcon(const std::string& name, int width, int height, uint32_t rgb) {
  // The data is a BMP whatever extension the name has.
  RgbaPicture picture{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, 0xFF000000u | rgb)};
  folder_.Write("Data\\BasicData\\" + name, BmpFile(picture, 24, false));
}

TextRenderState TextTest::Shown(const std::string& internal, int32_t x, int32_t y) {
  TextRenderState state;
  InitTextRenderState(state, x, y);
  state.sourceText = internal;
  state.showAll = true;
  DrawCodedText(state, false, 1.0, 1.0);
  recorder_.Clear();
  DrawCodedText(state, true, 1.0, 1.0);
  return state;
}

std::string TextTest::DrawsText() const {
  std::string out;
  size_t g = 0, i = 0;
  // The order string says which list the next draw comes from, and each list has its own cursor.
  for (char kind : recorder_.order) {
    char line[160];
    if (kind == 'g') {
      const GlyphDraw& d = recorder_.glyphs[g++];
      // Stays -1 for a colour outside the table, so a black shadow prints as "c-1".
      int row = -1;
      for (int r = 0; r < 14; ++r) {
        if (ApiPackScreenColor(static_cast<int>(kColours[r] >> 16), static_cast<int>(kColours[r] >> 8 & 0xFF),
                               static_cast<int>(kColours[r] & 0xFF)) == d.colour) {
          row = r;
          break;
        }
      }
      const std::string face = d.face != 0 ? " f" + std::to_string(d.face) : "";
      std::snprintf(line, sizeof line, "%s%s(%d,%d c%d s%d%s%s)", d.shadow ? "S" : "", d.text.c_str(), d.x, d.y, row,
                    d.size, d.bold ? " B" : "", face.c_str());
    } else {
      const IconDraw& d = recorder_.icons[i++];
      std::snprintf(line, sizeof line, "[i%d %d,%d-%d,%d]", d.icon, d.x1, d.y1, d.x2, d.y2);
    }
    out += line;
  }
  return out;
}

uint32_t GraphRgb(int graph, int x, int y) {
  const GraphRecord* record = LookupGraph(graph);
  const Surface2DRecord* piece = record ? LookupSurface2D(record->pieces[0]) : nullptr;
  // No pixel can equal this failure value, since a result's top byte is zero.
  if (piece == nullptr) return 0xFFFFFFFF;
  // Locks a single pixel, offset by the piece's place in its image, so the pointer is read without
  // adding x or y.
  const IntRect rect{piece->imageX + x, piece->imageY + y, piece->imageX + x + 1, piece->imageY + y + 1};
  int pitch;
  uint8_t* pointer;
  const ColorFormat* format;
  if (LockImage(piece->image, &pitch, &pointer, 0, &rect, &format) != 0) return 0xFFFFFFFF;
  int r, g, b, a;
  UnpackColor(*format, ReadPixelValue(pointer, format->bytesPerPixel), &r, &g, &b, &a);
  UnlockImage(piece->image, &rect);
  return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
}
