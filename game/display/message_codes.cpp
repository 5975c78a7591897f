#include "game/display/message_codes.h"

#include "game/data/error_banner.h"
#include "game/data/variable_store.h"
#include "game/display/message_code_form.h"
#include "game/display/message_code_steps.h"
#include "game/display/gap_text.h"

#include <algorithm>

using namespace message_code;

namespace {

// "＠後に数字だけでなく、文字が入っている可能性があります"
constexpr char kNumberLineText[] =
    "\x81\x97\x8C\xE3\x82\xC9\x90\x94\x8E\x9A\x82\xBE\x82\xAF\x82\xC5\x82\xC8\x82\xAD\x81" "A\x95\xB6\x8E\x9A"
    "\x82\xAA\x93\xFC\x82\xC1\x82\xC4\x82\xA2\x82\xE9\x89\xC2\x94\\\x90\xAB\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7";
// "エラー："
constexpr char kErrorLead[] = "\x83G\x83\x89\x81[\x81" "F";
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
  // A unit takes at most a code's four bytes.
  return UnitLength(text.Copy(i, 4), 0);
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

void ConvertLiteralBackslashes(std::string& text) {
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, 2, "\\\\") == 0) {
      text[i] = kStart;
      text[i + 1] = static_cast<char>(kBackslash);
      i += 2;
    } else {
      i += UnitLength(text, i);
    }
  }
}

std::string ExpandMessageCodes(VariableStore& store, const std::string& source, const MessageCodeContext& context,
                               const MessageExpansion& options) {
  const FirstErrorBannerOnly oneBanner;
  std::string text = source;
  if (options.takeNumberLine) TakeNumberLine(store, text);
  if (options.addAffixes) text = options.prefix + text + options.suffix;
  ExpandVariableCodes(store, text, context);
  if (options.variablesOnly) return text;
  ConvertLiteralBackslashes(text);
  // Carriage returns of the source go before any parameter byte exists.
  std::erase(text, '\r');
  ConvertFormattingCodes(text);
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
