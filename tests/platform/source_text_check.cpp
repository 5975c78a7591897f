/*
 * Finds the string literals of a C++ source that spell bytes of 0x80 or more as escapes, and
 * compares each with the quoted UTF-8 comment beside it. SourceScan goes over the source once,
 * noting line starts, line comments and literals, and then joins adjacent literals into one text.
 * For each such text CheckSourceTexts has FindTextBeside pick the comment and ReadQuoted undo its
 * escapes, converts the result to code page 932 and compares the bytes. The scan keeps views into
 * the caller's source, which must outlive it.
 */
#include "tests/platform/source_text_check.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

#include "platform/sjis.h"

namespace {

// A run of adjacent string literals, as the compiler joins them.
struct Text {
  size_t begin = 0, end = 0;  // the first literal's opening quote, one past the last's closing quote
  std::string bytes;
  bool highEscape = false;  // a byte of 0x80 or more spelled as an escape
  bool rawHigh = false;     // a byte of 0x80 or more written as it is
};

// The character tests go through unsigned char because the <cctype> functions are undefined for
// negative values, which bytes of 0x80 or more are where char is signed.
bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool IsHigh(char c) { return static_cast<unsigned char>(c) >= 0x80; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }
// Expects a character IsHexDigit accepts: '7' gives 7, and 'F' gives 'f' - 'a' + 10 = 15.
unsigned HexValue(char c) {
  return static_cast<unsigned>(c <= '9' ? c - '0' : (std::tolower(static_cast<unsigned char>(c)) - 'a' + 10));
}

class SourceScan {
public:
  explicit SourceScan(std::string_view source) : s_(source) {
    lineStarts_.push_back(0);
    for (size_t i = 0; i < s_.size(); ++i)
      if (s_[i] == '\n') lineStarts_.push_back(i + 1);
    // Must come after the line starts are complete, since Tokenize asks LineOf for the line of
    // each comment.
    Tokenize();
  }

  const std::vector<Text>& texts() const { return texts_; }

  int LineOf(size_t offset) const {
    return static_cast<int>(std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset) - lineStarts_.begin());
  }
  int LineCount() const { return static_cast<int>(lineStarts_.size()); }
  std::string_view Line(int line) const {
    size_t begin = lineStarts_[line - 1];
    size_t end = line < LineCount() ? lineStarts_[line] - 1 : s_.size();
    return s_.substr(begin, end - begin);
  }
  // The offset of the line comment on `line`, or npos.
  size_t CommentOn(int line) const {
    auto found = lineComments_.find(line);
    return found == lineComments_.end() ? std::string_view::npos : found->second;
  }
  // The line's text before its line comment.
  std::string_view CodeOf(int line) const {
    // Block comments are not cut off here; they count as code.
    std::string_view text = Line(line);
    size_t comment = CommentOn(line);
    if (comment != std::string_view::npos) text = text.substr(0, comment - lineStarts_[line - 1]);
    return text;
  }
  // The body of the line comment at `offset`: after its slashes, to the line's end.
  std::string_view CommentBody(size_t offset) const {
    size_t end = s_.find('\n', offset);
    return s_.substr(offset + 2, (end == std::string_view::npos ? s_.size() : end) - offset - 2);
  }
  // The line comment's body (after the slashes) when the line holds nothing else.
  bool CommentOnly(int line, std::string_view& body) const {
    std::string_view code = CodeOf(line);
    if (CommentOn(line) == std::string_view::npos) return false;
    if (code.find_first_not_of(" \t") != std::string_view::npos) return false;
    body = CommentBody(CommentOn(line));
    return true;
  }
  std::string_view source() const { return s_; }

private:
  // Comments and character literals are passed over whole, so a quote inside them opens no string,
  // and slashes inside a string open no comment.
  void Tokenize() {
    size_t i = 0;
    while (i < s_.size()) {
      char c = s_[i];
      if (c == '/' && i + 1 < s_.size() && s_[i + 1] == '/') {
        lineComments_[LineOf(i)] = i;
        while (i < s_.size() && s_[i] != '\n') ++i;
      } else if (c == '/' && i + 1 < s_.size() && s_[i + 1] == '*') {
        size_t close = s_.find("*/", i + 2);
        i = close == std::string_view::npos ? s_.size() : close + 2;
      } else if (c == '\'' && !(i > 0 && IsHexDigit(s_[i - 1]) && i + 1 < s_.size() && IsHexDigit(s_[i + 1]))) {
        // An apostrophe between two hex digits is taken for a digit separator, as in 1'000, and
        // does not come here. Skipping the rest keeps the quote in '"' from opening a string.
        i = SkipQuoted(i, '\'');
      } else if (c == '"') {
        i = ReadString(i);
      } else {
        ++i;
      }
    }
    // Literals are joined only when nothing but space lies between them. "\x83" "E" becomes the
    // two bytes 83 45, which one literal could not spell so, as the escape would take the E as a
    // digit.
    std::vector<Text> joined;
    for (Text& text : texts_) {
      if (!joined.empty() && OnlySpaceBetween(joined.back().end, text.begin)) {
        Text& last = joined.back();
        last.end = text.end;
        last.bytes += text.bytes;
        last.highEscape |= text.highEscape;
        last.rawHigh |= text.rawHigh;
      } else {
        joined.push_back(text);
      }
    }
    texts_ = std::move(joined);
  }

  // A backslash takes the next character with it, so an escaped quote does not close the literal.
  // An unclosed one ends at its line's end, and the bound covers a source that stops inside it.
  size_t SkipQuoted(size_t i, char quote) const {
    for (++i; i < s_.size() && s_[i] != quote && s_[i] != '\n'; ++i)
      if (s_[i] == '\\') ++i;
    return std::min(i + 1, s_.size());
  }

  // Reads the literal whose quote is at `quote` and returns the offset past
  // it. Wide and raw literals are passed over: they are never Shift-JIS texts.
  size_t ReadString(size_t quote) {
    size_t prefix = quote;
    while (prefix > 0 && IsNameChar(s_[prefix - 1])) --prefix;
    std::string_view name = s_.substr(prefix, quote - prefix);
    if (name.find('R') != std::string_view::npos) {
      size_t open = s_.find('(', quote);
      if (open == std::string_view::npos) return s_.size();
      // A raw literal closes with its own delimiter: R"x( ends at )x", and quotes before that are
      // part of the text.
      std::string close = ")" + std::string(s_.substr(quote + 1, open - quote - 1)) + "\"";
      size_t end = s_.find(close, open);
      return end == std::string_view::npos ? s_.size() : end + close.size();
    }
    // A u8 literal is read on like a plain one, so raw bytes in it are noticed too.
    if (!name.empty() && name != "u8") return SkipQuoted(quote, '"');
    Text text;
    text.begin = prefix;
    size_t i = quote + 1;
    while (i < s_.size() && s_[i] != '"' && s_[i] != '\n') {
      if (s_[i] != '\\') {
        text.rawHigh |= IsHigh(s_[i]);
        text.bytes += s_[i++];
        continue;
      }
      if (++i >= s_.size()) break;
      char e = s_[i];
      unsigned value = 0;
      if (e == 'x') {
        // A hex escape takes as many hex digits as follow, as in the language; the low byte is
        // kept.
        for (++i; i < s_.size() && IsHexDigit(s_[i]); ++i) value = value * 16 + HexValue(s_[i]);
      } else if (e >= '0' && e <= '7') {
        // An octal escape ends after three digits: \1012 is the byte 0x41 and then the character
        // 2.
        for (int n = 0; n < 3 && i < s_.size() && s_[i] >= '0' && s_[i] <= '7'; ++n, ++i)
          value = value * 8 + static_cast<unsigned>(s_[i] - '0');
      } else {
        static constexpr std::string_view kFrom = "ntrvfab", kTo = "\n\t\r\v\f\a\b";
        size_t simple = kFrom.find(e);
        value = static_cast<unsigned char>(simple == std::string_view::npos ? e : kTo[simple]);
        ++i;
      }
      text.bytes += static_cast<char>(value & 0xFF);
      text.highEscape |= (value & 0xFF) >= 0x80;
    }
    text.end = std::min(i + 1, s_.size());
    texts_.push_back(std::move(text));
    return texts_.back().end;
  }

  // A backslash at a line's end counts as space, so the literals of a macro going on over lines
  // still join.
  bool OnlySpaceBetween(size_t from, size_t to) const {
    for (size_t i = from; i < to; ++i) {
      char c = s_[i];
      if (c == '\\' && i + 1 < to && s_[i + 1] == '\n') continue;
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    }
    return true;
  }

  std::string_view s_;
  std::vector<size_t> lineStarts_;
  std::map<int, size_t> lineComments_;
  std::vector<Text> texts_;
};

std::string_view Trim(std::string_view text) {
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Reads the quoted text that starts at body[0] == '"', going on over the
// bodies of `more` while it is not closed. False when it never closes.
bool ReadQuoted(std::string_view body, const std::vector<std::string_view>& more, std::string& out) {
  // Appends to `out`, which keeps what was read so far even on failure. A backslash before a
  // character outside the list is kept, and that character is then read as usual.
  size_t next = 0;
  std::string_view rest = body.substr(1);
  for (;;) {
    for (size_t i = 0; i < rest.size(); ++i) {
      char c = rest[i];
      if (c == '"') return true;
      if (c == '\\' && i + 1 < rest.size()) {
        static const std::string_view kFrom = "ntr\"\\", kTo = "\n\t\r\"\\";
        size_t simple = kFrom.find(rest[i + 1]);
        if (simple != std::string_view::npos) {
          out += kTo[simple];
          ++i;
          continue;
        }
      }
      out += c;
    }
    if (next >= more.size()) return false;
    rest = more[next++];
    // Drops the one space after the slashes, so a text broken over two comment lines joins without
    // a gap.
    if (!rest.empty() && rest[0] == ' ') rest.remove_prefix(1);
  }
}

// Makes bytes readable in a message: 83 45 becomes \x83E.
std::string Hex(std::string_view bytes) {
  std::string out;
  char piece[8];
  for (unsigned char c : bytes) {
    std::snprintf(piece, sizeof piece, c >= 0x80 || c < 0x20 ? "\\x%02X" : "%c", c);
    out += piece;
  }
  return out;
}

// The UTF-8 text beside `text`, or false with `why` when there is none.
bool FindTextBeside(const SourceScan& scan, const Text& text, std::string& utf8, std::string& why) {
  int lastLine = scan.LineOf(text.end - 1);
  size_t trailing = scan.CommentOn(lastLine);
  // A quoted comment at the end of the literal's last line decides alone, even when it is not
  // closed; an unquoted one is a note, and the search goes on above.
  if (trailing != std::string_view::npos && trailing >= text.end) {
    std::string_view body = Trim(scan.CommentBody(trailing));
    if (!body.empty() && body[0] == '"') {
      if (ReadQuoted(body, {}, utf8)) return true;
      why = "the quoted text beside it is not closed";
      return false;
    }
  }
  // The line that starts the declaration or statement holding the literal.
  int start = scan.LineOf(text.begin);
  // Climbs while the line above belongs to the same statement, at most eight lines. A line holding
  // only a comment has no code and stops the climb, which leaves `start` right below the comment
  // block.
  for (int steps = 0; steps < 8 && start > 1; ++steps) {
    std::string_view above = Trim(scan.CodeOf(start - 1));
    if (above.empty() || above.back() == ';' || above.back() == '{' || above.back() == '}') break;
    if (above.front() == '#' && above.back() != '\\') break;  // a directive, not a macro going on
    --start;
  }
  int top = start;
  std::string_view body;
  while (top > 1 && scan.CommentOnly(top - 1, body)) --top;
  // The first line in the block that opens with a quote gives the text; lines before it are
  // descriptions, and those after it may continue it.
  for (int line = top; line < start; ++line) {
    scan.CommentOnly(line, body);
    // A blank body finds no character, and the bound turns that into an empty view instead of an
    // out-of-range start.
    std::string_view quoted = body.substr(std::min(body.find_first_not_of(' '), body.size()));
    if (quoted.empty() || quoted[0] != '"') continue;
    std::vector<std::string_view> more;
    for (int next = line + 1; next < start; ++next) {
      std::string_view nextBody;
      scan.CommentOnly(next, nextBody);
      more.push_back(nextBody);
    }
    if (ReadQuoted(quoted, more, utf8)) return true;
    why = "the quoted text above it is not closed";
    return false;
  }
  why = "no UTF-8 text beside it: write // \"text\" on the line above its declaration or at the end of its line";
  return false;
}

}  // namespace

// Reports at most one problem for each text, in source order; an empty result means every text
// passed.
std::vector<SourceTextProblem> CheckSourceTexts(std::string_view source, bool rawBytesAllowed) {
  SourceScan scan(source);
  std::vector<SourceTextProblem> problems;
  for (const Text& text : scan.texts()) {
    int line = scan.LineOf(text.begin);
    if (text.rawHigh && !rawBytesAllowed) {
      problems.push_back({line, "raw non-ASCII bytes in a literal: spell a Shift-JIS text as \\x escapes"});
      continue;
    }
    // Where raw bytes are allowed, a text without high escapes ends here and needs no comment.
    if (!text.highEscape) continue;
    // A name right after the text may be a macro adding bytes the scan does not know, so the
    // comparison would cover only a part.
    size_t after = text.end;
    while (after < source.size() && (std::isspace(static_cast<unsigned char>(source[after])) || source[after] == '\\'))
      ++after;
    if (after < source.size() && IsNameChar(source[after])) {
      problems.push_back({line, "a text joined with a name (a macro?): spell the whole text in its literal"});
      continue;
    }
    std::string utf8, why;
    if (!FindTextBeside(scan, text, utf8, why)) {
      problems.push_back({line, why});
      continue;
    }
    std::string converted;
    if (!TryUtf8ToSjis(utf8, converted)) {
      problems.push_back({line, "the text beside, \"" + utf8 + "\", does not convert to code page 932"});
    } else if (converted != text.bytes) {
      problems.push_back({line, "the text beside, \"" + utf8 + "\", is not the bytes, which read \"" +
                                    SjisToUtf8(text.bytes) + "\" (" + Hex(text.bytes) + ")"});
    }
  }
  return problems;
}

// Counts by escapes alone: a text with only raw bytes is left out here, though CheckSourceTexts
// may report it.
int CountSourceTexts(std::string_view source) {
  SourceScan scan(source);
  return static_cast<int>(
      std::count_if(scan.texts().begin(), scan.texts().end(), [](const Text& text) { return text.highEscape; }));
}
