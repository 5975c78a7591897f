// The formatting codes of messages, converted to the internal form pass by
// pass: each pass converts the first occurrence of the first form (in the
// order of the table) whose first occurrence starts a character.
//
// Parameter bytes written by earlier passes are no text: occurrences, "]"
// and character starts are looked for between codes only, so a parameter
// byte that happens to be a backslash, a "]" or a Shift-JIS lead byte
// neither starts nor ends a code nor hides the one after it.
#include "game/data/records/game_text.h"
#include "game/data/screen/error_banner.h"
#include "game/display/gap_text.h"
#include "game/display/message_code_form.h"
#include "game/display/message_code_steps.h"

#include <algorithm>
#include <array>
#include <limits>

using namespace message_code;

namespace {

// "エラー：\cの[]内は200以下までしか受け付けません"
constexpr char kColourRangeText[] =
    "\x83G\x83\x89\x81[\x81"
    "F\\c\x82\xCC[]\x93\xE0\x82\xCD"
    "200\x88\xC8\x89\xBA\x82\xDC\x82\xC5\x82\xB5\x82\xA9"
    "\x8E\xF3\x82\xAF\x95t\x82\xAF\x82\xDC\x82\xB9\x82\xF1";
// "指定色 > %d"
constexpr char kColourRangeDetail[] =
    "\x8Ew\x92\xE8\x90"
    "F > %d";
// "エラー：\fontの[ ]内の値が0～3の範囲を超えています"
constexpr char kFaceRangeText[] =
    "\x83G\x83\x89\x81[\x81"
    "F\\font\x82\xCC[ ]\x93\xE0\x82\xCC\x92l\x82\xAA"
    "0\x81`3\x82\xCC\x94\xCD\x88\xCD"
    "\x82\xF0\x92\xB4\x82\xA6\x82\xC4\x82\xA2\x82\xDC\x82\xB7";

constexpr int kMaxColour = 200;
constexpr int kFaceCount = 4;

enum class Parameter { kNone, kRuby, kColour, kFace, kSize, kNarrowing, kSpeed, kSpacing, kIcon };

struct Form {
  std::string_view source;
  Code code;
  Parameter parameter;
  std::string_view name;  // in the missing-"]" banner
};

constexpr std::array<Form, 19> kForms{{
    {"\\c[", kColour, Parameter::kColour, "\\c"},
    {"\\font[", kFontFace, Parameter::kFace, "\\f"},
    {"\\f[", kFontSize, Parameter::kSize, "\\f"},
    {"\\m[", kLineHeight, Parameter::kSize, "\\m"},
    {"\\E", kBoldOn, Parameter::kNone, ""},
    {"\\N", kBoldOff, Parameter::kNone, ""},
    {"\\-[", kNarrowing, Parameter::kNarrowing, "\\-"},
    {"\\r[", kRuby, Parameter::kRuby, ""},
    {"\\>", kInstantOn, Parameter::kNone, ""},
    {"\\<", kInstantOff, Parameter::kNone, ""},
    {"\\sp[", kSpeed, Parameter::kSpeed, "\\sp"},
    {"\\.", kShortWait, Parameter::kNone, ""},
    {"\\!", kKeyWait, Parameter::kNone, ""},
    {"\\^", kAutoClose, Parameter::kNone, ""},
    {"\\space[", kLineSpacing, Parameter::kSpacing, "\\space"},
    {"<L>", kAlignLeft, Parameter::kNone, ""},
    {"<C>", kAlignCentre, Parameter::kNone, ""},
    {"<R>", kAlignRight, Parameter::kNone, ""},
    {"\\i[", kIcon, Parameter::kIcon, "\\i"},
}};

bool TakesNumber(Parameter p) { return p != Parameter::kNone && p != Parameter::kRuby; }

// The first occurrence of a form, and whether it starts on the trail byte
// of a double-byte character (then it is never converted).
struct Occurrence {
  size_t at = std::string::npos;
  bool onTrailByte = false;
};

bool MatchesAt(const GapText& text, size_t at, std::string_view form) {
  return text[at] == form[0] && text.StartsWith(at, form);
}

using Occurrences = std::array<Occurrence, kForms.size()>;

// The first occurrences of the forms marked in `wanted` from a character's
// start on, skipping codes; the others are left as they are.
void FindForms(const GapText& text, size_t from, std::array<bool, kForms.size()> wanted, Occurrences& first) {
  size_t left = static_cast<size_t>(std::count(wanted.begin(), wanted.end(), true));
  for (size_t i = from; i < text.size() && left > 0;) {
    const size_t length = UnitLengthAt(text, i);
    for (size_t at = i; at < i + length && text[i] != kStart; ++at) {
      if (text[at] != '\\' && text[at] != '<') continue;  // the first bytes of the forms
      for (size_t f = 0; f < kForms.size(); ++f) {
        if (!wanted[f] || !MatchesAt(text, at, kForms[f].source)) continue;
        first[f] = {at, at != i};
        wanted[f] = false;
        --left;
      }
    }
    i += length;
  }
  for (size_t f = 0; f < kForms.size(); ++f) {
    if (wanted[f]) first[f] = {};
  }
}

// The first "]" from a position on, skipping codes; npos when none. The
// last search is kept and moved with the conversions after it, so a run of
// codes that all lack their "]" (or all find the same far one) is scanned
// once, not once per code.
class CloseFinder {
public:
  size_t Find(const GapText& text, size_t from) {
    size_t found = std::string::npos;
    for (size_t i = from; i < text.size();) {
      if (known_ && i >= from_ && i <= close_) {
        found = close_;  // no "]" between the last search's start and its answer
        break;
      }
      const size_t length = UnitLengthAt(text, i);
      if (text[i] != kStart) {
        found = text.Find(']', i, i + length);
        if (found != std::string::npos) break;
      }
      i += length;
    }
    known_ = true;
    from_ = from;
    close_ = found;
    return found;
  }

  // The span [at, at + span) became a code of `length` bytes (no text, so
  // no "]").
  void Replaced(size_t at, size_t span, size_t length) {
    if (!known_ || (close_ != std::string::npos && at > close_)) return;
    const auto moved = [&](size_t p) { return p == std::string::npos ? p : p - span + length; };
    if (at + span <= from_) {
      from_ = moved(from_);
      close_ = moved(close_);
    } else if (at >= from_ && (close_ == std::string::npos || at + span <= close_)) {
      close_ = moved(close_);
    } else {
      known_ = false;
    }
  }

private:
  bool known_ = false;
  size_t from_ = 0;
  size_t close_ = std::string::npos;
};

int64_t Clamp(int64_t v, int64_t low, int64_t high) { return std::clamp(v, low, high); }

// A two-byte value where 0 or less stands for the default.
std::string TwoByteOrDefault(int64_t v) { return TwoByteParameter(v <= 0 ? 65535 : static_cast<int>(v)); }

// The parameter bytes of a number; shows the range banners.
std::string ParameterBytesOf(Parameter parameter, int32_t n) {
  switch (parameter) {
    case Parameter::kColour:
      return std::string(1, static_cast<char>(BiasedByte(static_cast<int>(Clamp(n, 0, kMaxColour)))));
    case Parameter::kFace:
      if (n >= kFaceCount) ShowErrorBanner(kFaceRangeText, "", "");
      return std::string(1, static_cast<char>(n & 0xFF));
    case Parameter::kSize: return std::string(1, static_cast<char>(Clamp(int64_t{n} + kBias, 15, 254)));
    case Parameter::kNarrowing: {
      const uint8_t b = static_cast<uint8_t>(n);
      return std::string(1, static_cast<char>(b == 0 ? 255 : b == 13 ? 12 : b));
    }
    case Parameter::kSpeed: return TwoByteOrDefault(std::min<int64_t>(n, 60000));
    case Parameter::kSpacing: return TwoByteOrDefault(std::min<int64_t>(int64_t{n} + 32000, 60000));
    case Parameter::kIcon: return TwoByteParameter(static_cast<int>(Clamp(n, 0, 999)));
    default: return {};
  }
}

// Converts the occurrence at `at`; the length of the span it replaced and
// of the code that took its place.
std::pair<size_t, size_t> Convert(GapText& text, size_t at, const Form& form, CloseFinder& closes) {
  size_t span = form.source.size();
  std::string parameters;
  if (TakesNumber(form.parameter)) {
    const size_t numberAt = at + form.source.size();
    const size_t close = closes.Find(text, numberAt);
    if (close == std::string::npos) {
      ShowErrorBanner(MissingCloseMessage(form.name), "", "");
      span = 2;  // the backslash and the next character
    } else {
      span = close - at + 1;
    }
    const int32_t n = ReadCodeNumberAt(text, numberAt);
    if (form.parameter == Parameter::kColour && n > kMaxColour) {
      ShowErrorBanner(kColourRangeText, FormatGameText(kColourRangeDetail, n), FormatErrorLocation());
      span = 2;  // the bracket and the number stay as text
    }
    parameters = ParameterBytesOf(form.parameter, n);
  }
  const std::string code = CodeBytes(form.code, parameters);
  text.Replace(at, span, code);
  closes.Replaced(at, span, code.size());
  return {span, code.size()};
}

}  // namespace

void ConvertFormattingCodes(std::string& source) {
  // Codes are converted mostly in order along the text: edits of a gap text
  // cost what lies between them, not the rest of the text each time.
  GapText text(std::move(source));
  Occurrences first;
  CloseFinder closes;
  std::array<bool, kForms.size()> all;
  all.fill(true);
  FindForms(text, 0, all, first);
  for (;;) {
    const auto chosen = std::find_if(first.begin(), first.end(),
                                     [](const Occurrence& o) { return o.at != std::string::npos && !o.onTrailByte; });
    if (chosen == first.end()) break;
    const size_t at = chosen->at;
    const auto [span, length] = Convert(text, at, kForms[static_cast<size_t>(chosen - first.begin())], closes);
    // The code is no text, and what follows it is as it was: occurrences
    // before it stay, those after it move, those inside the replaced span
    // are looked for again after the code.
    std::array<bool, kForms.size()> again{};
    for (size_t f = 0; f < kForms.size(); ++f) {
      Occurrence& o = first[f];
      if (o.at == std::string::npos || o.at < at) continue;
      if (o.at >= at + span) {
        o.at = o.at - span + length;
      } else {
        again[f] = true;
      }
    }
    FindForms(text, at + length, again, first);
  }
  source = text.Take();
}
