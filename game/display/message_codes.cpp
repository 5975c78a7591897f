#include "game/display/message_codes.h"

#include "game/data/screen/error_banner.h"
#include "game/data/variables/variable_store.h"
#include "game/display/gap_text.h"
#include "game/display/message_code_form.h"
#include "game/display/message_code_steps.h"

#include <immintrin.h>
#include <algorithm>
#include <array>
#include <bit>

using namespace message_code;

namespace {

// "＠後に数字だけでなく、文字が入っている可能性があります"
constexpr char kNumberLineText[] =
    "\x81\x97\x8C\xE3\x82\xC9\x90\x94\x8E\x9A\x82\xBE\x82\xAF\x82\xC5\x82\xC8\x82\xAD\x81"
    "A\x95\xB6\x8E\x9A"
    "\x82\xAA\x93\xFC\x82\xC1\x82\xC4\x82\xA2\x82\xE9\x89\xC2\x94\\\x90\xAB\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7";
// "エラー："
constexpr char kErrorLead[] =
    "\x83G\x83\x89\x81[\x81"
    "F";
// "の「"
constexpr char kMissingMiddle[] = "\x82\xCC\x81u";
// "」が見つかりません"
constexpr char kMissingTail[] = "\x81v\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1";

constexpr int32_t kSystemVariable0 = 9000000;
constexpr size_t kNumberLineMaxBytes = 9;

}  // namespace

int32_t ReadCodeNumberAt(const GapText& text, size_t at) {
  // White space is passed over, the sign and the digits taken as they are.
  size_t i = at;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) number += text[i];
  return ReadCodeNumber(number);
}

size_t UnitLengthAt(const GapText& text, size_t i) {
  const size_t left = text.size() - i;
  return UnitLength(static_cast<uint8_t>(text[i]), left > 1 ? static_cast<uint8_t>(text[i + 1]) : 0, left);
}

std::string MissingCloseMessage(std::string_view name, char close) {
  return std::string(kErrorLead) + std::string(name) + kMissingMiddle + close + kMissingTail;
}

void TakeNumberLine(VariableStore& store, std::string& text) {
  if (text.empty() || text[0] != '@') return;
  const size_t lineFeed = text.find('\n');
  if (lineFeed == std::string::npos) {
    text.erase(0, 1);
    return;
  }
  int32_t value = 0;
  if (lineFeed - 1 > kNumberLineMaxBytes) {
    ShowErrorBanner(kNumberLineText, "", "");
  } else {
    value = ReadCodeNumber(std::string_view(text).substr(1, lineFeed - 1));
  }
  WriteIntVariable(store, kSystemVariable0, value);
  text.erase(0, lineFeed + 1);
}

bool Holds(std::string_view text, char c) { return text.find(c) != std::string_view::npos; }

void ConvertLiteralBackslashesAndDropReturns(std::string& text) {
  if (!Holds(text, '\\')) {
    if (Holds(text, '\r')) std::erase(text, '\r');
    return;
  }
  // The text only shrinks: it is rewritten in its place, each unit read
  // before anything is written over it.
  size_t out = 0;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
      text[out++] = kStart;
      text[out++] = static_cast<char>(kBackslash);
      i += 2;
      continue;
    }
    for (const size_t end = i + UnitLength(text, i); i < end; ++i) {
      if (text[i] != '\r') text[out++] = text[i];
    }
  }
  text.resize(out);
}

namespace {

bool ExpandsToItselfAvx2Allowed = true;

// What a byte next to a backslash tells: a lead byte, or the byte that some
// variable form has right after its backslash.
constexpr uint8_t kLeadKind = 1, kFormSecondKind = 2;
constexpr std::array<uint8_t, 256> kByteKinds = [] {
  std::array<uint8_t, 256> kinds{};
  for (int b = 0; b < 256; ++b) {
    kinds[b] =
        (IsSjisLeadByte(static_cast<unsigned char>(b)) ? kLeadKind : 0) | (kFormSecondBytes[b] ? kFormSecondKind : 0);
  }
  return kinds;
}();

// A backslash changes nothing when it is a trail byte that starts no
// variable code (those are found wherever they stand). Where codes are in
// the text already, their parameter bytes hide where characters start: the
// callers answer "no" for texts that hold both.
bool BackslashStaysByWalk(std::string_view text, size_t at) {
  return !StartsVariableCode(text, at) && IsTrailByteAt(text, at) == TrailByte::kYes;
}

// The same, most backslashes told from the bytes around them alone: one
// lead byte right before them (after a byte that is none) and a next byte
// that follows no form's backslash.
inline bool BackslashStays(std::string_view text, size_t at) {
  if (at >= 2 && at + 1 < text.size()) {
    const auto kind = [&](size_t i) { return kByteKinds[static_cast<uint8_t>(text[i])]; };
    if ((kind(at - 1) & ~kind(at - 2) & kLeadKind) != 0 && (kind(at + 1) & kFormSecondKind) == 0) return true;
  }
  return BackslashStaysByWalk(text, at);
}

// The check by byte searches, each a library search over the whole text.
bool ExpandsToItselfBySearches(std::string_view text) {
  // A few bytes are looked at one by one (cheaper than the searches below).
  constexpr size_t kFewBytes = 16;
  const auto changes = [](char c) { return c == '\\' || c == '<' || c == '\r'; };
  if (text.size() < kFewBytes && std::none_of(text.begin(), text.end(), changes)) return true;
  if (Holds(text, '\r') || Holds(text, '<')) return false;
  size_t at = text.find('\\');
  if (at == std::string_view::npos) return true;
  if (Holds(text, kStart)) return false;
  for (; at != std::string_view::npos; at = text.find('\\', at + 1)) {
    if (!BackslashStays(text, at)) return false;
  }
  return true;
}

// The same check in one pass, 64 bytes a step in two 32-byte vectors. A step
// without any of the four bytes that matter (backslash, "<", carriage
// return, code start) costs a few instructions: the last three are found
// by one table lookup on each byte's low four bits (theirs differ; bytes
// from 0x80 look up nothing), the backslash, whose low bits are those of
// "<", by a compare. The last step ends at the text's end, its bytes that
// the step before looked at already left out of the backslashes.
[[gnu::target("avx2")]] bool ExpandsToItselfAvx2(std::string_view text) {
  constexpr size_t kVector = 32, kStep = 2 * kVector;
  if (text.size() < kStep) return ExpandsToItselfBySearches(text);
  // Each entry is the one byte with its low bits that matters, or a byte
  // with other low bits.
  const __m256i others = _mm256_setr_epi8(-1, kStart, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '<', '\r', 0, 0,  //
                                          -1, kStart, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '<', '\r', 0, 0);
  const __m256i backslash = _mm256_set1_epi8('\\'), open = _mm256_set1_epi8('<');
  const __m256i carriageReturn = _mm256_set1_epi8('\r');
  const char* bytes = text.data();
  const size_t last = text.size() - kStep;
  bool sawStart = false, sawBackslash = false;
  uint64_t fresh = ~uint64_t{0};
  for (size_t at = 0;;) {
    const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at));
    const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at + kVector));
    const __m256i firstBackslashes = _mm256_cmpeq_epi8(first, backslash);
    const __m256i secondBackslashes = _mm256_cmpeq_epi8(second, backslash);
    const __m256i firstOthers = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(others, first), first);
    const __m256i secondOthers = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(others, second), second);
    const __m256i anyOther = _mm256_or_si256(firstOthers, secondOthers);
    const __m256i any = _mm256_or_si256(_mm256_or_si256(firstBackslashes, secondBackslashes), anyOther);
    if (!_mm256_testz_si256(any, any)) {
      if (!_mm256_testz_si256(anyOther, anyOther)) {
        const __m256i changes = _mm256_or_si256(
            _mm256_or_si256(_mm256_cmpeq_epi8(first, open), _mm256_cmpeq_epi8(first, carriageReturn)),
            _mm256_or_si256(_mm256_cmpeq_epi8(second, open), _mm256_cmpeq_epi8(second, carriageReturn)));
        if (!_mm256_testz_si256(changes, changes)) return false;
        sawStart = true;
      }
      uint64_t found = static_cast<uint32_t>(_mm256_movemask_epi8(firstBackslashes)) |
                       uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(secondBackslashes))} << kVector;
      found &= fresh;
      sawBackslash = sawBackslash || found != 0;
      for (; found != 0; found &= found - 1) {
        if (!BackslashStays(text, at + static_cast<size_t>(std::countr_zero(found)))) return false;
      }
    }
    if (at == last) break;
    at += kStep;
    if (at > last) {
      fresh = ~uint64_t{0} << (at - last);
      at = last;
    }
  }
  return !(sawStart && sawBackslash);
}

}  // namespace

void AllowExpandsToItselfAvx2(bool allowed) { ExpandsToItselfAvx2Allowed = allowed; }

bool ExpandsToItself(std::string_view text) {
  static const bool hasAvx2 = __builtin_cpu_supports("avx2");
  return hasAvx2 && ExpandsToItselfAvx2Allowed ? ExpandsToItselfAvx2(text) : ExpandsToItselfBySearches(text);
}

std::string ExpandMessageCodes(VariableStore& store, std::string text, const MessageCodeContext& context,
                               const MessageExpansion& options) {
  const FirstErrorBannerOnly oneBanner;
  if (options.takeNumberLine) TakeNumberLine(store, text);
  if (options.addAffixes) text = options.prefix + text + options.suffix;
  if (ExpandsToItself(text)) return text;
  // Each step starts only at bytes of its own (every code at a backslash
  // or "<"), and is passed over by a text without them.
  if (Holds(text, '\\')) ExpandVariableCodes(store, text, context);
  if (options.variablesOnly) return text;
  // Carriage returns of the source go before any parameter byte exists.
  ConvertLiteralBackslashesAndDropReturns(text);
  if (Holds(text, '\\') || Holds(text, '<')) ConvertFormattingCodes(text);
  return text;
}

std::string EscapeMessageCodes(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] != kStart || i + 1 == text.size()) {
      out += text[i++];
      continue;
    }
    const char* form = nullptr;
    switch (static_cast<uint8_t>(text[i + 1])) {
      case kBackslash: form = "\\\\"; break;
      case kBoldOn: form = "\\E"; break;
      case kBoldOff: form = "\\N"; break;
      case kInstantOn: form = "\\>"; break;
      case kInstantOff: form = "\\<"; break;
      case kShortWait: form = "\\."; break;
      case kKeyWait: form = "\\!"; break;
      case kAutoClose: form = "\\^"; break;
      default: break;
    }
    const size_t length = UnitLength(text, i);
    if (form != nullptr) {
      out += form;
    } else {
      out.append(text, i, length);  // a code with parameters, taken whole
    }
    i += length;
  }
  return out;
}
