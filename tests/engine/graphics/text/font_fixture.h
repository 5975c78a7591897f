// Fonts over a started graph management with a 32-bit screen format, and
// memory images that text is drawn into.
#pragma once

#include "engine/graphics/draw/rect.h"
#include "engine/graphics/graphs/memimg.h"
#include "tests/engine/graphics/graphs/graphics_fixture.h"

#include <cstdint>
#include <string>
#include <vector>

// Shift-JIS spellings of the texts the font tests draw.
inline const std::string kMsGothicName =
    "\x82l\x82r \x83S\x83V\x83"
    "b\x83N";                                                            // ＭＳ ゴシック
inline const std::string kMsMinchoName = "\x82l\x82r \x96\xBE\x92\xA9";  // ＭＳ 明朝
inline const std::string kKanjiPair = "\x8A\xBF\x8E\x9A";                // 漢字
inline const std::string kFullWidthSpace = "\x81\x40";                   // the full-width space
inline const std::string kMissingInFace = "\xF0\x40";                    // a user-defined character no face has

class FontTest : public GraphicsTest {
protected:
  void SetUp() override;
  void TearDown() override;
  // A font of the default face; -1 takes the default.
  static int MakeFont(int size, int type = 0, int edgeSize = -1, const char* face = nullptr);
};

// A 32-bit memory image, cleared to 0, released with the object.
class TextCanvas {
public:
  TextCanvas(int width, int height);
  ~TextCanvas();
  TextCanvas(const TextCanvas&) = delete;
  TextCanvas& operator=(const TextCanvas&) = delete;

  MEMIMG* Image() { return &image_; }
  // RenderTextCore in draw mode in white with a red edge, transparent 1,
  // clipped to clip (null: the image). Its result.
  int Draw(int font, const std::string& text, int x, int y, int vertical = 0, const IntRect* clip = nullptr,
           int length = -1);
  uint32_t Pixel(int x, int y) const;
  std::vector<uint32_t> Pixels() const;
  // The pixels that are not 0.
  int CountSet() const;
  int CountSetIn(const IntRect& rect) const;

private:
  MEMIMG image_{};
};

// The Shift-JIS text of count distinct kanji, from the first level of the
// set.
std::string DistinctKanji(int count);
