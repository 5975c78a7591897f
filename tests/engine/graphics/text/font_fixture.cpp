/*
 * Sets up font tests on a 32-bit screen format and gives them a memory image whose drawn pixels
 * can be read back and counted.
 */
#include "tests/engine/graphics/text/font_fixture.h"

#include "engine/graphics/display/display_device.h"
#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/text/default_font.h"
#include "engine/graphics/text/font_record.h"
#include "engine/graphics/text/text_render.h"

void FontTest::SetUp() {
  GraphicsTest::SetUp();
  ScreenDevice.colorBits = ScreenDevice.requestedColorBits = 32;
  UpdateScreenColorFormat();
}

void FontTest::TearDown() {
  // The spacing is global and tests change it, so it is zeroed here to keep it from reaching the
  // next test.
  DefaultFontSettings.spacing = 0;
  GraphicsTest::TearDown();
}

int FontTest::MakeFont(int size, int type, int edgeSize, const char* face) {
  return CreateFontToHandle(face, size, -1, type, -1, edgeSize, 0, -1, -1);
}

TextCanvas::TextCanvas(int width, int height) {
  InitSoftImage(&image_, width, height, -1, 0, 1, 0, 0, 0);
  FillMemImgRect(&image_, nullptr, 0);
}

TextCanvas::~TextCanvas() { ReleaseMemImg(&image_); }

int TextCanvas::Draw(int font, const std::string& text, int x, int y, int vertical, const IntRect* clip, int length) {
  return RenderTextCore(TextRenderMode::Draw, x, y, 0, 1.0, 1.0, text.c_str(), PackScreenColor(255, 255, 255), &image_,
                        clip, 1, font, PackScreenColor(255, 0, 0), length, vertical, nullptr);
}

uint32_t TextCanvas::Pixel(int x, int y) const {
  // The pitch counts bytes, so the row offset is added before the cast; x then steps in four-byte
  // pixels. Nothing checks the range.
  return reinterpret_cast<const uint32_t*>(image_.pixels + y * image_.pitch)[x];
}

std::vector<uint32_t> TextCanvas::Pixels() const {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < image_.height; ++y)
    for (int x = 0; x < image_.width; ++x) pixels.push_back(Pixel(x, y));
  return pixels;
}

int TextCanvas::CountSet() const { return CountSetIn(IntRect{0, 0, image_.width, image_.height}); }

int TextCanvas::CountSetIn(const IntRect& rect) const {
  int count = 0;
  // Right and bottom are exclusive: 0,0,2,3 visits six pixels, and an empty rectangle gives 0.
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x) count += Pixel(x, y) != 0;
  return count;
}

std::string DistinctKanji(int count) {
  std::string text;
  // Each lead byte yields 63 characters, stopping before 0x7F, which is no Shift-JIS trail byte; a
  // count of 64 ends with 0x8A 0x40.
  for (int lead = 0x89; count > 0; ++lead)
    for (int trail = 0x40; trail <= 0x7E && count > 0; ++trail, --count) {
      text += static_cast<char>(lead);
      text += static_cast<char>(trail);
    }
  return text;
}
