/*
 * Walks Shift-JIS text one character at a time, so a comparison happens only where a character
 * begins. The search and the line-break replacement share this walk and differ in what they do on
 * a match. NextWord scans plain bytes instead and hands its position back through at, so repeated
 * calls read successive words.
 */
#include "game/event/scenario/scenario_text_search.h"

#include "game/event/scenario/scenario_fields.h"
#include "platform/sjis.h"

namespace {

// Walks the character starts from a character start: a lead byte with a
// trail after it is one character; from a zero byte on every byte is one.
class CharacterStarts {
public:
  CharacterStarts(std::string_view text, size_t at) : text_(text), at_(at) {}
  size_t At() const { return at_; }
  bool Done() const { return at_ >= text_.size(); }
  void Next() {
    const auto c = static_cast<unsigned char>(text_[at_]);
    ended_ = ended_ || c == 0;
    // A lead byte at the very end counts as one byte, so At() never passes the text's size.
    const bool pair = !ended_ && IsSjisLeadByte(c) && at_ + 1 < text_.size() &&
                      IsSjisTrailByte(static_cast<unsigned char>(text_[at_ + 1]));
    at_ += pair ? 2 : 1;
  }

private:
  std::string_view text_;
  size_t at_;
  bool ended_ = false;
};

}  // namespace

size_t FindAtCharacterStart(std::string_view text, std::string_view needle, size_t from) {
  for (CharacterStarts walk(text, from); !walk.Done(); walk.Next()) {
    // An empty needle matches at from, unless from is already at the end, which gives npos.
    if (text.substr(walk.At()).starts_with(needle)) return walk.At();
  }
  return std::string_view::npos;
}

std::string ReplaceLineBreakMarks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t copied = 0;
  for (CharacterStarts walk(text, 0); !walk.Done(); walk.Next()) {
    const size_t at = walk.At();
    // After a mark at 3, copied is 5 and the walk still visits the n at 4, which the first test
    // skips.
    if (at < copied || text.substr(at, 2) != "\\n") continue;
    out.append(text, copied, at - copied);
    out += '\n';
    copied = at + 2;
  }
  out.append(text, copied);
  return out;
}

std::string_view NextWord(std::string_view text, size_t& at) {
  while (at < text.size() && IsScenarioFieldBreak(text[at])) ++at;
  const size_t start = at;
  while (at < text.size() && !IsScenarioFieldBreak(text[at])) ++at;
  return text.substr(start, at - start);
}
