// The text renderer: one text in the internal form (message_code_form.h)
// laid out, typed and drawn. The message window, the choice window and
// every string picture own a TextRenderState; the owner sets sourceText and
// the origin, measures once after a new text, steps the typing once per
// update and draws every frame. Every call walks the whole text from its
// first byte, so a code's effect holds from its place to the text's end.
//
// Units: pen positions, the origin and draw coordinates are screen pixels;
// font sizes, line heights and the recorded line widths, tops and heights
// are game units (screen pixels / DisplayScale).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TextRenderState {
  std::string text;                  // working copy of sourceText that is walked
  std::string sourceText;            // what the owner wants shown
  std::string laidOutText;           // sourceText at the last reset; a change resets
  int32_t originX = 0, originY = 0;  // top-left on the screen
  int32_t penX = 0, penY = 0;        // relative to the origin
  int32_t line = 0;
  int32_t readIndex = 0;  // byte index of the next character of text
  int32_t colour = 0;     // row of the text colour table
  int32_t fontSize = 24;  // game units
  int32_t bold = 0;
  double speed = 240.0;                // typing speed: text bytes per 30 ticks
  double shown = 0.0;                  // text bytes typed so far (code bytes not counted)
  double shownBefore = 0.0;            // shown before the last typing step
  bool showAll = false;                // a reset shows everything at once
  std::vector<int32_t> lineWidths;     // per line: widest pen x, game units
  std::vector<int32_t> lineTops;       // per line: pen y, game units
  std::vector<int32_t> lineHeights;    // per line: line height
  std::vector<int32_t> linePenWidths;  // per line: widest pen x, screen pixels
  int32_t face = 0;                    // font face 0-3
  bool listMode = false;               // choice rows: no key waits, empty rows take no height
  bool keyWait = false;                // a key wait holds the typing; the owner clears it
  bool autoClose = false;              // the text asked its window to close once shown
  int32_t shortWaitPos = 0, shortWaitFrames = 0;
  int32_t keyWaitPos = 0;
  int32_t widestLine = 0, widestLinePen = 0;
  int32_t skippedBytes = 0;  // code bytes passed in the current walk
  // List mode: the rows of the choice list, set by its owner; lineHeights is
  // sized to it after every visible character.
  int32_t listRows = 0;

  bool operator==(const TextRenderState&) const = default;
};

// A fresh state at origin (x, y); sets the library's default font type to 2
// and thickness to 0. Copies and assignment copy every field.
void InitTextRenderState(TextRenderState& state, int32_t x, int32_t y);

// text and laidOutText become sourceText; the measurements (but the pen
// widths that alignment uses until the next measuring pass), the waits and
// the typing start over (shown 1,000,000 with showAll).
void ResetTextRenderState(TextRenderState& state);

// One walk of the text. draw false measures (records the lines, acts on no
// wait or speed code); draw true draws up to the typing position. scaleX
// and scaleY zoom string pictures; the windows pass 1.0.
void DrawCodedText(TextRenderState& state, bool draw, double scaleX, double scaleY);

// A measuring walk; the widest line and the lowest line bottom, game units.
void MeasureCodedText(TextRenderState& state, int32_t* width, int32_t* height);

// One update's typing: shown grows by FrameStep x speed / 30 unless a key
// or short wait holds it (capped at 50,000,000); a short wait counts down.
void StepTextTyping(TextRenderState& state);

// Every byte of the text is typed.
bool IsMessageFullyShown(const TextRenderState& state);

// The current line's measurements from the pen and the given height.
void RecordLineMetrics(TextRenderState& state, int32_t height);

// Entry line of a per-line list; 0 for a line the list does not reach.
int32_t LineEntry(const std::vector<int32_t>& list, int32_t line);

// The font size used for a size: held to 2-80 (16-pixel chips) or 7-129,
// then moved to a neighbour on the older system family.
int32_t MapFontSize(int32_t size);
// The same for a chip size and system family.
int32_t MapFontSizeOn(int32_t size, int32_t chipSize, bool olderFamily);

// The font thickness of all coded text.
int32_t GetTextThickness();
