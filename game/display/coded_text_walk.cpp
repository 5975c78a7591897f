// DrawCodedText: one walk of a text in the internal form, from its first
// byte, measuring or drawing. A code, parameter or ruby group that the
// text's end cuts short ends the walk there.
#include "engine/core/api.h"
#include "game/data/records/database.h"
#include "game/data/records/game_info.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/game_values.h"
#include "game/data/state/main_interpreter.h"
#include "game/display/message_code_form.h"
#include "game/display/text_draw_target.h"
#include "game/display/text_renderer.h"
#include "game/display/text_resources.h"
#include "platform/sjis.h"

#include <algorithm>
#include <cmath>

namespace {

namespace mc = message_code;

// Walks a coded text from its first byte on every call, keeping the pen, line and font in the
// caller's TextRenderState. DrawCodedText prepares that state and the colour table, then Walk::Run
// sends each character to Code, LineFeed or Visible, and Code passes ruby groups and icons on. A
// measuring walk records line metrics; a drawing walk reads the line widths for alignment, so they
// must be filled before it. Drawing also stops at the typed position or at a pending wait, and
// both outlast the walk in the state.
constexpr int32_t kColourType = 12;  // system database type of the text colours
constexpr int32_t kRubyColour = 13;
constexpr size_t kSettingCharacterGap = 10;
constexpr size_t kSettingLineSpacing = 11;
constexpr size_t kSettingListSpacing = 12;

// Only ever lengthens the list, filling new entries with 0; a negative line is ignored.
void GrowToCoverLine(std::vector<int32_t>& list, int32_t line) {
  if (line >= 0 && static_cast<size_t>(line) >= list.size()) list.resize(static_cast<size_t>(line) + 1, 0);
}

// Rounds towards zero, so -2.5 becomes -2 and places left of or above the origin are not pushed
// outwards.
int32_t Trunc(double value) { return static_cast<int32_t>(std::trunc(value)); }

void BuildColourTable(TextResources& resources) {
  const Database& db = *TheSystemDatabase;
  const int32_t rows = std::max(GetDbDataCount(db, kColourType), 0);
  const int32_t contents = GetDbContentCount(db, kColourType);
  resources.colourTable.clear();
  for (int32_t row = 0; row < rows; ++row) {
    int32_t rgb[3] = {};
    for (int32_t c = 0; c < 3; ++c) {
      // A missing or non-number content leaves its component at 0, and negative numbers are raised
      // to 0 too.
      if (c < contents && GetDbContentKind(db, kColourType, c) == kDbKindNumber) {
        rgb[c] = std::max(GetDbInt(db, kColourType, row, c), 0);
      }
    }
    resources.colourTable.push_back(ApiPackScreenColor(rgb[0], rgb[1], rgb[2]));
  }
  resources.colourTableBuilt = true;
}

// Lives for one pass. Members such as the alignment, spacing, narrowing and instant flag start
// from their defaults and are rebuilt by meeting their codes again, while whatever must last
// between frames is kept in s_.
class Walk {
public:
  Walk(TextRenderState& state, bool draw, double scaleX, double scaleY)
      : s_(state),
        draw_(draw),
        scaleX_(scaleX),
        scaleY_(scaleY),
        resources_(*TheTextResources),
        interpreter_(*TheMainInterpreter),
        scale_(std::max(DisplayScale, 1)),
        tile_(ChipSize),
        gap_(TheGameInfo->Setting(kSettingCharacterGap)),
        colourRows_(std::max(GetDbDataCount(*TheSystemDatabase, kColourType), 0)),
        target_(CurrentTextDrawTarget()) {}

  void Run();

private:
  size_t Size() const { return s_.text.size(); }
  // The unsigned cast keeps bytes from 128 up from turning negative where char is signed.
  uint8_t Byte(size_t i) const { return static_cast<uint8_t>(s_.text[i]); }
  // The character at readIndex: one byte, or two for a lead byte that a
  // byte follows.
  size_t CharacterLength(size_t i) const { return IsSjisLeadByte(Byte(i)) && i + 1 < Size() ? 2 : 1; }

  bool Code();
  void LineFeed();
  void Visible(const std::string& character);
  bool Ruby();
  void Icon(int32_t number);

  int32_t Font() { return GetFontHandle(resources_, s_.face, s_.fontSize * scale_, GetTextThickness(), s_.bold); }
  uint32_t Colour(int32_t index) const {
    const auto& table = resources_.colourTable;
    // No colour rows at all (index -1): white.
    if (index < 0 || static_cast<size_t>(index) >= table.size()) return ApiPackScreenColor(255, 255, 255);
    return table[static_cast<size_t>(index)];
  }
  int32_t AlignOffset() const {
    return Trunc((s_.widestLinePen - LineEntry(s_.linePenWidths, s_.line)) * alignment_ * scaleX_ / 2);
  }
  int32_t PenScreenX(int32_t pen) const { return s_.originX + AlignOffset() + Trunc(scaleX_ * pen); }
  void Glyph(int32_t x, int32_t y, const std::string& text, int32_t font, int32_t size);
  // Places one character of a ruby group at the pen: drawn without the
  // screen test, its advance taken, no metrics recorded.
  void PlaceRubyBase(const std::string& character, int32_t font);
  int32_t Advance(const std::string& character, int32_t font) const;
  // The plain text of a ruby group up to the stop byte (0x00 read as a
  // backslash), readIndex moved past the stop; false when the text ends
  // first.
  bool RubyPart(char stop, std::vector<std::string>& characters);

  TextRenderState& s_;
  const bool draw_;
  const double scaleX_, scaleY_;
  TextResources& resources_;
  MainInterpreter& interpreter_;
  const int32_t scale_, tile_, gap_, colourRows_;
  TextDrawTarget& target_;

  // Height of the current line before scale_ is applied; LineFeed multiplies it.
  int32_t lineHeight_ = 0;
  int32_t narrowing_ = 0;
  bool spacingSet_ = false;
  int32_t spacing_ = 0;
  int32_t alignment_ = 0;
  bool instant_ = false;
};

// Resets the position and style fields but leaves shown, speed and the waits alone, since those
// carry the typing from one frame to the next.
void Walk::Run() {
  s_.readIndex = 0;
  s_.colour = 0;
  s_.face = 0;
  s_.bold = 0;
  s_.penX = 0;
  s_.penY = 0;
  s_.line = 0;
  s_.skippedBytes = 0;
  s_.fontSize = MapFontSize(interpreter_.textSize);
  GetFontHandle(resources_, s_.face, s_.fontSize, GetTextThickness(), s_.bold);

  while (static_cast<size_t>(s_.readIndex) < Size()) {
    const size_t start = static_cast<size_t>(s_.readIndex);
    const size_t length = CharacterLength(start);
    s_.readIndex += static_cast<int32_t>(length);
    // Instant text pulls the typed count along with the reader, so it stays shown on later walks.
    if (draw_ && instant_) s_.shown = std::max(s_.shown, static_cast<double>(s_.readIndex - s_.skippedBytes));
    // shown counts typed bytes and skippedBytes the code bytes passed so far. In plain text with
    // shown 1.7, a one-byte character passes (1 is not below 1) but a two-byte one waits for 2, so
    // no half character is drawn.
    if (draw_ && !instant_ && static_cast<int64_t>(std::trunc(s_.shown)) + s_.skippedBytes < s_.readIndex) break;
    // A wait stops the walk at the first character that ends beyond the stored position. readIndex
    // has already moved past that character, though it is not drawn.
    if (s_.keyWait && s_.keyWaitPos < s_.readIndex) break;
    if (s_.shortWaitFrames > 0 && s_.shortWaitPos < s_.readIndex) break;
    const uint8_t byte = Byte(start);
    if (length == 1 && byte == static_cast<uint8_t>(mc::kStart)) {
      if (!Code()) break;
    } else if (length == 1 && byte == '\n') {
      LineFeed();
    } else if (length == 1 && byte == '\r') {
      continue;
    } else {
      Visible(s_.text.substr(start, length));
    }
  }
}

// Returns false to end the walk. A code with one parameter takes three bytes, start, code and
// parameter, and adds three to skippedBytes, so it costs no typing time once passed.
bool Walk::Code() {
  if (static_cast<size_t>(s_.readIndex) >= Size()) return false;
  const uint8_t code = Byte(static_cast<size_t>(s_.readIndex));
  const size_t parameterAt = static_cast<size_t>(s_.readIndex) + 1;
  const int parameters = mc::ParameterBytes(code);
  // Tested before any counter changes, so a cut-off code leaves skippedBytes untouched.
  if (parameterAt + static_cast<size_t>(parameters) > Size()) return false;
  s_.skippedBytes += 2;
  s_.readIndex += 1 + parameters;
  // Icon parameters are typed like text; every other parameter is skipped.
  if (code != mc::kIcon) s_.skippedBytes += parameters;
  const uint8_t p1 = parameters > 0 ? Byte(parameterAt) : 0;
  const uint8_t p2 = parameters > 1 ? Byte(parameterAt + 1) : 0;
  switch (code) {
    case mc::kBackslash: Visible("\\"); break;
    // The lower bound is applied first, so that an empty table gives -1, which Colour turns to
    // white. With 20 rows, index 25 becomes 19.
    case mc::kColour: s_.colour = std::min(std::max(p1 - mc::kBias, 0), colourRows_ - 1); break;
    case mc::kFontSize:
      s_.fontSize = MapFontSize(mc::ReadBiased(p1));
      lineHeight_ = std::max(lineHeight_, s_.fontSize);
      break;
    // May set a smaller height than the font's, but the next visible character raises it to the
    // font size again.
    case mc::kLineHeight: lineHeight_ = p1 - mc::kBias; break;
    case mc::kBoldOn:
    case mc::kBoldOff: s_.bold = code == mc::kBoldOn ? 1 : 0; break;
    case mc::kNarrowing: narrowing_ = p1 == 255 ? 0 : p1; break;
    case mc::kRuby: return Ruby();
    case mc::kInstantOn:
    case mc::kInstantOff: instant_ = code == mc::kInstantOn; break;
    case mc::kSpeed:
      if (draw_) {
        int32_t v = mc::ReadTwoByte(p1, p2);
        if (v == 0 || v == 65535) v = interpreter_.textPictureSpeed;
        // Falling to a slower speed near the start restarts the typed count at one frame's worth.
        // Storing v as the speed then keeps the same code from doing so on the next walk, unless
        // the speed has been raised in between.
        if (s_.shownBefore <= 2.0 && v < s_.speed) s_.shown = static_cast<double>(v) * FrameStep / 30.0;
        s_.speed = v;
      }
      break;
    case mc::kShortWait:
      // The stored position lies beyond the code, so later walks that pass the same code find
      // readIndex no greater and do not start the wait again. The key wait below works the same
      // way.
      if (draw_ && s_.readIndex > s_.shortWaitPos) {
        s_.shortWaitPos = s_.readIndex + 1;
        s_.shortWaitFrames = 16;
      }
      break;
    case mc::kKeyWait:
      if (draw_ && !s_.listMode && s_.readIndex > s_.keyWaitPos) {
        s_.keyWaitPos = s_.readIndex + 1;
        s_.keyWait = true;
      }
      break;
    case mc::kAutoClose:
      if (draw_) s_.autoClose = true;
      break;
    // The signed cast makes bytes from 128 up negative, so 200 becomes -56 and ends as face 0,
    // while 9 ends as face 3.
    case mc::kFontFace: s_.face = std::clamp<int32_t>(static_cast<int8_t>(p1), 0, 3); break;
    case mc::kLineSpacing:
      spacingSet_ = true;
      spacing_ = mc::ReadTwoByte(p1, p2) - 32000;
      // Stored with 32000 added so that it can be negative: 31995 means -5 and draws the lines
      // closer together.
      break;
    case mc::kAlignLeft:
    case mc::kAlignCentre:
    // AlignOffset uses this as a number of halves, so the left, centre and right codes must stay
    // consecutive.
    case mc::kAlignRight: alignment_ = code - mc::kAlignLeft; break;
    case mc::kIcon: Icon(std::min(mc::ReadTwoByte(p1, p2), 999)); break;
    case 0x0D: break;
    // An unknown code byte is shown as an ordinary character rather than dropped.
    default: Visible(std::string(1, static_cast<char>(code))); break;
  }
  return true;
}

void Walk::LineFeed() {
  s_.penX = 0;
  s_.penY += lineHeight_ * scale_;
  if (s_.listMode) GrowToCoverLine(s_.lineHeights, s_.line);
  // A line of height 0, such as an empty list row, gets no spacing.
  if (LineEntry(s_.lineHeights, s_.line) != 0) {
    if (spacingSet_) {
      // Scales before dividing, unlike the setting below. With chips of 16 and scale 2, a spacing
      // of 5 gives 5 here but 4 there, so the two cannot share one formula.
      s_.penY += spacing_ * scale_ * tile_ / 32;
    } else {
      const int32_t setting = TheGameInfo->Setting(s_.listMode ? kSettingListSpacing : kSettingLineSpacing);
      s_.penY += setting * tile_ / 32 * scale_;
    }
  }
  s_.line += 1;
  // List rows start at 0 so that empty ones take no height; message lines start at the font size,
  // so a blank line still takes room.
  lineHeight_ = s_.listMode ? 0 : s_.fontSize;
  if (!s_.listMode) {
    GrowToCoverLine(s_.lineHeights, s_.line);
    if (!draw_) s_.lineHeights[static_cast<size_t>(s_.line)] = s_.fontSize * scale_;
  }
}

int32_t Walk::Advance(const std::string& character, int32_t font) const {
  const auto bytes = static_cast<int32_t>(character.size());
  const int32_t width =
      ApiMeasureTextWithFont(character.data(), bytes, font, 0) - narrowing_ * scale_ - bytes * gap_ * scale_ / 2;
  // Strong narrowing may stop the pen but never moves it backwards.
  return std::max(width, 0);
}

void Walk::Glyph(int32_t x, int32_t y, const std::string& text, int32_t font, int32_t size) {
  GlyphDraw glyph{x, y, text, 0, font, s_.face, size, s_.bold, scaleX_, scaleY_, false};
  if (interpreter_.codedTextSetting != 0) {
    // The shadow goes first so that the glyph covers it; its offset is one pixel whatever the
    // scale.
    GlyphDraw shadow = glyph;
    shadow.x += 1;
    shadow.y += 1;
    shadow.colour = ApiPackScreenColor(0, 0, 0);
    shadow.shadow = true;
    target_.DrawGlyph(shadow);
  }
  glyph.colour = Colour(s_.colour);
  target_.DrawGlyph(glyph);
}

void Walk::Visible(const std::string& character) {
  // Raised before y is worked out, so lineHeight_ - fontSize cannot go negative and lift the
  // character above its line.
  lineHeight_ = std::max(lineHeight_, s_.fontSize);
  const int32_t font = Font();
  const int32_t penScreen = s_.originX + Trunc(scaleX_ * s_.penX);
  const int32_t x = PenScreenX(s_.penX);
  const int32_t y = s_.originY + Trunc(scaleY_ * (s_.penY + lineHeight_ - s_.fontSize));
  if (draw_) {
    const bool across =
        (-Trunc(scaleX_ * s_.fontSize) - 2 * tile_) * scale_ < penScreen && penScreen < 20 * tile_ * scale_;
    const bool down = (-Trunc(scaleY_ * s_.fontSize) - 2 * tile_) * scale_ < y && y < 15 * tile_ * scale_;
    if (across && down) Glyph(x, y, character, font, s_.fontSize * scale_);
  }
  s_.penX += Advance(character, font);
  if (!draw_) RecordLineMetrics(s_, lineHeight_);
  // Fits the list to exactly listRows entries, dropping extra ones; LineFeed grows it again if the
  // current line lies beyond.
  if (s_.listMode) s_.lineHeights.resize(static_cast<size_t>(std::max(s_.listRows, 0)), 0);
}

void Walk::PlaceRubyBase(const std::string& character, int32_t font) {
  const int32_t x = PenScreenX(s_.penX);
  const int32_t y = s_.originY + Trunc(scaleY_ * (s_.penY + lineHeight_ - s_.fontSize));
  if (draw_) Glyph(x, y, character, font, s_.fontSize * scale_);
  s_.penX += Advance(character, font);
}

bool Walk::RubyPart(char stop, std::vector<std::string>& characters) {
  while (static_cast<size_t>(s_.readIndex) < Size()) {
    const size_t at = static_cast<size_t>(s_.readIndex);
    const size_t length = CharacterLength(at);
    s_.readIndex += static_cast<int32_t>(length);
    if (length == 1 && s_.text[at] == stop) return true;
    characters.push_back(length == 1 && Byte(at) == 0 ? std::string("\\") : s_.text.substr(at, length));
  }
  return false;
}

// Places the base text, then sets the ruby above it without moving the pen, so the following text
// continues after the base. The font size and colour in s_ are borrowed for the ruby and put back
// at the end.
bool Walk::Ruby() {
  lineHeight_ = std::max(lineHeight_, s_.fontSize);
  if (!draw_) RecordLineMetrics(s_, lineHeight_);
  const int32_t baseSize = s_.fontSize, baseColour = s_.colour, baseStart = s_.penX;
  const int32_t baseFont = Font();
  std::vector<std::string> base;
  const bool baseEnds = RubyPart(',', base);
  // The base is placed even if its comma is missing; only then does the walk end.
  for (const std::string& character : base) PlaceRubyBase(character, baseFont);
  if (!baseEnds) return false;

  s_.fontSize = ChipSize == 32 ? 10 : 5;
  const int32_t rubyFont = Font();
  // Uses baseSize because fontSize already holds the ruby's size.
  const int32_t rubyY = s_.originY + Trunc(scaleY_ * (s_.penY + lineHeight_ - baseSize - s_.fontSize * scale_));
  std::vector<std::string> ruby;
  const bool rubyEnds = RubyPart(']', ruby);
  if (rubyEnds && draw_ && !ruby.empty()) {
    std::string whole;
    for (const std::string& character : ruby) whole += character;
    const int32_t rubyWidth = ApiMeasureTextWithFont(whole.data(), static_cast<int>(whole.size()), rubyFont, 0);
    const int32_t baseWidth = s_.penX - baseStart;
    const auto count = static_cast<int32_t>(ruby.size());
    s_.colour = kRubyColour;
    if (rubyWidth > baseWidth) {
      // Ruby wider than its base is centred as one string: a base from 100 to 140 with ruby 60
      // wide starts it at 90, 10 out on each side.
      Glyph(PenScreenX((baseStart + s_.penX) / 2 - rubyWidth / 2), rubyY, whole, rubyFont, s_.fontSize * scale_);
    } else {
      for (int32_t j = 0; j < count; ++j) {
        const std::string& character = ruby[static_cast<size_t>(j)];
        const int32_t width = ApiMeasureTextWithFont(character.data(), static_cast<int>(character.size()), rubyFont, 0);
        // Each character is centred in an equal share of the base. For a base 60 wide at 100 and
        // three characters 10 wide, the second lands at 20 + 100 + 5 = 125.
        const int32_t pen =
            Trunc(static_cast<double>(baseWidth) * j / count) + baseStart + (baseWidth / count - width) / 2;
        Glyph(PenScreenX(pen), rubyY, character, rubyFont, s_.fontSize * scale_);
      }
    }
  }
  // Counts the whole group as typed, so the text after it does not wait for the group's bytes.
  if (draw_) s_.shown = std::max(s_.shown, static_cast<double>(s_.readIndex - s_.skippedBytes));
  s_.colour = baseColour;
  s_.fontSize = baseSize;
  return rubyEnds;
}

void Walk::Icon(int32_t number) {
  GrowToCoverLine(s_.linePenWidths, s_.line);
  const IconTable& icons = resources_.icons;
  // An unknown number, like an icon without a graph, takes no width and leaves the line height
  // alone.
  if (number < 0 || static_cast<size_t>(number) >= icons.handles.size()) return;
  const int32_t graph = icons.handles[static_cast<size_t>(number)];
  if (graph <= 0) return;
  const int32_t w = icons.widths[static_cast<size_t>(number)], h = icons.heights[static_cast<size_t>(number)];
  lineHeight_ = std::max(lineHeight_, h);
  if (draw_) {
    const int32_t penScreen = s_.originX + Trunc(scaleX_ * s_.penX);
    const int32_t top = s_.originY + Trunc(scaleY_ * (s_.penY + lineHeight_ - h));
    const bool across = -(Trunc(scaleX_ * w) + 2 * tile_) * scale_ < penScreen && penScreen < 20 * tile_ * scale_;
    const bool down = -(Trunc(scaleY_ * h) + 2 * tile_) * scale_ < top && top < 15 * tile_ * scale_;
    if (across && down) {
      // With 16-pixel chips the box is made twice the icon's height: for h 12 it runs from
      // lineHeight_ - 12 to lineHeight_ + 12.
      const int32_t bottomExtra = tile_ == 16 ? h : 0;
      target_.DrawIcon({PenScreenX(s_.penX), top, PenScreenX(s_.penX + w * scale_),
                        s_.originY + Trunc(scaleY_ * (s_.penY + lineHeight_ + bottomExtra)), graph, number});
    }
  }
  s_.penX += std::max(w * scale_, 0);
  if (!draw_) RecordLineMetrics(s_, lineHeight_);
}

}  // namespace

void DrawCodedText(TextRenderState& state, bool draw, double scaleX, double scaleY) {
  // An empty source returns before the reset, so the state keeps what the last text left in it.
  if (state.sourceText.empty()) return;
  // A changed text must be reset before the walk, or typing progress and waits from the old text
  // would be applied to the new one.
  if (state.sourceText != state.laidOutText) ResetTextRenderState(state);
  TextResources& resources = *TheTextResources;
  if (!resources.colourTableBuilt) BuildColourTable(resources);
  Walk(state, draw, scaleX, scaleY).Run();
}
