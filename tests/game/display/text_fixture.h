// Coded text over running graphics in software images at 32 bits: the test
// font face (its 'A' and 'a' as wide as the font is high, other
// characters 0.6 of it) as face 0 in plain fonts, text colours in system
// database type 12, icons from files, and a draw target that records every
// glyph and icon draw (and may pass them on to the library's entries).
#pragma once

#include "game/display/text_draw_target.h"
#include "game/display/text_renderer.h"
#include "tests/support/game_state/game_state_fixture.h"
#include "tests/support/graphics/running_graphics.h"

#include <cstdint>
#include <string>
#include <vector>

class RecordingTextTarget : public TextDrawTarget {
public:
  void DrawGlyph(const GlyphDraw& glyph) override;
  void DrawIcon(const IconDraw& icon) override;
  void Clear() {
    glyphs.clear();
    icons.clear();
    order.clear();
  }

  bool passOn = false;  // also draw through the library's entries
  std::vector<GlyphDraw> glyphs;
  std::vector<IconDraw> icons;
  std::string order;  // 'g' and 'i' in the order drawn
};

// Rows of the colour table: 0 white, 1 red, 2 green, 3 blue, ... 13 yellow
// (the ruby colour).
uint32_t TestColourRgb(int row);

class TextTest : public GameState {
protected:
  void SetUp() override;
  void TearDown() override;

  // Colour rows of type 12 (count rows of the test colours).
  void SetColourRows(int count);
  // "BasicData\<name>" under the data folder: a solid BMP of the colour.
  void WriteIcon(const std::string& name, int width, int height, uint32_t rgb);

  // A state at the origin with the text, measured once, shown whole, drawn
  // once; the draws recorded.
  TextRenderState Shown(const std::string& internal, int32_t x = 10, int32_t y = 20);
  // The recorded draws as text: "A(10,20 c1 s20 B)" for a glyph (row of
  // its colour, size, B when bold, S before a shadow), "[i3 10,20-34,36]"
  // for an icon.
  std::string DrawsText() const;

  RunningGraphics graphics_;
  RecordingTextTarget recorder_;
  std::string testFace_;
};

// Reading what a 2D graph shows, 0x00RRGGBB.
uint32_t GraphRgb(int graph, int x, int y);
