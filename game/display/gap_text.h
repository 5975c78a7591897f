// A text edited mostly near where it was edited last: the message codes
// are replaced in order along a text, and a value that names its own code
// again is replaced at one place over and over. The unused room lies at
// the last edit, so an edit moves the bytes between it and the edit before,
// not the whole rest of the text each time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class GapText {
public:
  static constexpr size_t npos = std::string::npos;

  explicit GapText(std::string text) : bytes_(std::move(text)), gapAt_(bytes_.size()) {}

  size_t size() const { return bytes_.size() - gapSize_; }
  char operator[](size_t i) const { return bytes_[i < gapAt_ ? i : i + gapSize_]; }
  // The first c in [from, to) (to cut at the end); npos when there is none.
  size_t Find(char c, size_t from, size_t to = npos) const;
  // Whether the bytes from at on begin with s.
  bool StartsWith(size_t at, std::string_view s) const;
  // Up to n bytes from at on (fewer at the end).
  std::string Copy(size_t at, size_t n) const;
  // [at, at + span) (cut at the end) replaced by with.
  void Replace(size_t at, size_t span, std::string_view with);
  // The text; the object is empty afterwards.
  std::string Take();

private:
  void MoveGapTo(size_t at);

  std::string bytes_;
  size_t gapAt_ = 0;  // the gap's place in the text
  size_t gapSize_ = 0;
};
