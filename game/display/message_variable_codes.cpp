// The variable codes of messages, replaced by their values.
#include "game/data/records/game_text.h"
#include "game/data/screen/error_banner.h"
#include "game/data/variables/variable_store.h"
#include "game/display/gap_text.h"
#include "game/display/message_code_steps.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>

namespace {

// Whether the form stands at `at`, whole before the text's end.
template <typename Text>
bool FormAt(const Text& text, size_t at, std::string_view form) {
  if (at > text.size() || text.size() - at < form.size()) return false;
  for (size_t k = 0; k < form.size(); ++k) {
    const char c = text[at + k];
    if (form[k] == '?' ? c < '0' || c > '9' : c != form[k]) return false;
  }
  return true;
}

// "\?db", the name the database forms' banners give.
constexpr std::string_view kDbName = "\\?db";

// Sums of ids are taken in 32 bits with wrap-around, as the variable
// commands take them.
int32_t IdOf(int64_t base, int64_t scale, int32_t number, int32_t n) {
  return static_cast<int32_t>(static_cast<uint32_t>(base + scale * number) + static_cast<uint32_t>(n));
}

class VariableExpander {
public:
  VariableExpander(VariableStore& store, std::string text, const MessageCodeContext& context)
      : store_(store), text_(std::move(text)), context_(context) {}

  std::string Run() && {
    Exhaust(FormsOf(0, 1), &VariableExpander::Numeric);
    Exhaust(FormsOf(1, 1), &VariableExpander::NumericOfGroup);
    Exhaust(FormsOf(2, 1), &VariableExpander::Self);
    Exhaust(FormsOf(3, 1), &VariableExpander::CommonSelf);
    Exhaust(FormsOf(4, 3), &VariableExpander::DatabaseCell);
    Exhaust(FormsOf(7, 1), &VariableExpander::String);
    return text_.Take();
  }

private:
  // A replacement: the span [start, end] and the value that takes its place.
  struct Replacement {
    size_t end;
    std::string value;
  };
  using Handler = Replacement (VariableExpander::*)(size_t at, size_t form);

  static std::span<const std::string_view> FormsOf(size_t first, size_t count) {
    return std::span(kVariableForms).subspan(first, count);
  }

  // Occurrences of the forms, each time the first of the first form that
  // occurs, until none is left.
  void Exhaust(std::span<const std::string_view> forms, Handler handler) {
    // No occurrence of form f starts before from[f].
    std::array<size_t, 3> from{};
    while (!stopped_) {
      size_t at = std::string::npos, form = 0;
      for (size_t f = 0; f < forms.size() && at == std::string::npos; ++f) {
        at = Find(forms[f], from[f]);
        from[f] = at == std::string::npos ? text_.size() : at;
        form = f;
      }
      if (at == std::string::npos) return;
      if (expansions_ == kMaxVariableExpansions) {
        stopped_ = true;
        return;
      }
      Replacement replacement = (this->*handler)(at, form);
      const size_t span = replacement.end - at + 1;
      if (replacement.value.size() > span && text_.size() - span + replacement.value.size() > kMaxExpandedLength) {
        stopped_ = true;
        return;
      }
      for (size_t& tail : withoutClose_) {
        // What follows the value was at the end before and stays there.
        if (at + span > text_.size() - tail) tail = std::min(tail, text_.size() - std::min(text_.size(), at + span));
      }
      text_.Replace(at, span, replacement.value);
      ++expansions_;
      // An occurrence may now end in the inserted value; it starts no
      // earlier than a form's length before it.
      for (size_t f = 0; f < forms.size(); ++f) {
        const size_t reach = forms[f].size() - 1;
        from[f] = std::min(from[f], at > reach ? at - reach : 0);
      }
    }
  }

  size_t Find(std::string_view form, size_t from) const {
    for (size_t at = from; at + form.size() <= text_.size(); ++at) {
      at = text_.Find(form[0], at);
      if (at == std::string::npos || at + form.size() > text_.size()) return std::string::npos;
      if (FormAt(text_, at, form)) return at;
    }
    return std::string::npos;
  }

  // The position of the first c after from; when there is none, a banner
  // and the stand-in position. The end of the text known to hold no c is
  // not looked through again.
  size_t FindOrReport(char c, size_t from, size_t standIn, std::string_view name) {
    size_t& tail = withoutClose_[c == ']' ? 0 : 1];
    const size_t end = text_.size() - tail;
    const size_t found = text_.Find(c, from, end);
    if (found != std::string::npos) return found;
    if (from < end) tail = text_.size() - from;
    ShowErrorBanner(MissingCloseMessage(name, c), "", "");
    return standIn;
  }

  // A code of one number in brackets: its "]", or the byte after the
  // backslash when it has none.
  size_t Close(size_t at, size_t numberAt, std::string_view name) { return FindOrReport(']', numberAt, at + 1, name); }
  // A stand-in position may lie past the text's end: no number is read
  // there.
  int32_t NumberAt(size_t at) const { return at < text_.size() ? ReadCodeNumberAt(text_, at) : 0; }

  std::string IntValue(int32_t id) { return std::to_string(ReadIntVariable(store_, id)); }

  Replacement Numeric(size_t at, size_t) {
    const size_t end = Close(at, at + 3, "\\v[");
    return {end, IntValue(IdOf(2000000, 0, 0, NumberAt(at + 3)))};
  }

  Replacement NumericOfGroup(size_t at, size_t) {
    const size_t end = Close(at, at + 4, "\\v?");
    const int32_t group = text_[at + 2] - '0';
    return {end, IntValue(IdOf(2000000, 100000, group, NumberAt(at + 4)))};
  }

  Replacement Self(size_t at, size_t) {
    const size_t end = Close(at, at + 6, "\\self");
    const int32_t id = IdOf(1000000, 10, context_.eventId, NumberAt(at + 6));
    store_.mapOverride = context_.mapId;
    return {end, IntValue(id)};
  }

  Replacement CommonSelf(size_t at, size_t) {
    const size_t end = Close(at, at + 7, "\\cself");
    const int32_t n = NumberAt(at + 7);
    const int32_t id = IdOf(15000000, 100, context_.commonId, n);
    return {end, n >= 5 && n <= 9 ? ReadTextVariable(store_, id) : IntValue(id)};
  }

  // "\udb[t:d:c]" and the others: a missing separator counts as standing
  // one byte after the one before it, and a code whose stand-ins fall past
  // the text's end reaches to its end.
  Replacement DatabaseCell(size_t at, size_t form) {
    static constexpr int32_t kBases[] = {1000000000, 1100000000, 1300000000};
    const size_t firstColon = FindOrReport(':', at + 1, at + 1, kDbName);
    const size_t secondColon = FindOrReport(':', firstColon + 1, firstColon + 1, kDbName);
    const size_t end = FindOrReport(']', secondColon + 1, secondColon + 1, kDbName);
    const int32_t type = NumberAt(at + 5), data = NumberAt(firstColon + 1), content = NumberAt(secondColon + 1);
    const int32_t id = IdOf(IdOf(kBases[form], 1000000, type, 0), 100, data, content);
    std::string value = ReadTextVariable(store_, id);
    if (value == kErrorText) value = IntValue(id);
    return {end, std::move(value)};
  }

  Replacement String(size_t at, size_t) {
    const size_t end = Close(at, at + 3, "\\s");
    return {end, ReadTextVariable(store_, IdOf(3000000, 0, 0, NumberAt(at + 3)))};
  }

  VariableStore& store_;
  GapText text_;
  const MessageCodeContext& context_;
  // Bytes at the text's end known to hold no "]", and no ":".
  std::array<size_t, 2> withoutClose_{};
  int expansions_ = 0;
  bool stopped_ = false;
};

}  // namespace

bool StartsVariableCode(std::string_view text, size_t at) {
  // Most backslashes are told apart by the byte after them.
  const char second = at + 1 < text.size() ? text[at + 1] : '\0';
  if (!kFormSecondBytes[static_cast<uint8_t>(second)]) return false;
  return std::any_of(std::begin(kVariableForms), std::end(kVariableForms),
                     [&](std::string_view form) { return form[1] == second && FormAt(text, at, form); });
}

void ExpandVariableCodes(VariableStore& store, std::string& text, const MessageCodeContext& context) {
  text = VariableExpander(store, std::move(text), context).Run();
}
