/*
 * Keeps the text in one buffer with an unused gap, so a text position at or past the gap lies
 * gapSize_ bytes further on in the buffer. Replace moves the gap to the edit, takes the old bytes
 * into it and writes the new ones at its front. Take moves the gap to the end, cuts it off and
 * hands the buffer over.
 */
#include "game/display/gap_text.h"

#include <algorithm>
#include <cstring>

size_t GapText::Find(char c, size_t from, size_t to) const {
  to = std::min(to, size());
  const auto search = [&](size_t begin, size_t end, size_t shift) -> size_t {
    if (begin >= end) return npos;
    const void* hit = std::memchr(bytes_.data() + begin + shift, c, end - begin);
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - bytes_.data()) - shift : npos;
  };
  // The range is split at the gap, whose stale bytes must not match. With gapAt_ 2 and gapSize_ 3,
  // text position 3 is searched at byte 6, and the shift is taken off the hit again.
  const size_t before = search(from, std::min(to, gapAt_), 0);
  return before != npos ? before : search(std::max(from, gapAt_), to, gapSize_);
}

bool GapText::StartsWith(size_t at, std::string_view s) const {
  if (at > size() || size() - at < s.size()) return false;
  for (size_t k = 0; k < s.size(); ++k) {
    if ((*this)[at + k] != s[k]) return false;
  }
  return true;
}

std::string GapText::Copy(size_t at, size_t n) const {
  std::string out;
  for (size_t i = at; i < size() && i - at < n; ++i) out += (*this)[i];
  return out;
}

void GapText::MoveGapTo(size_t at) {
  char* data = bytes_.data();
  if (at < gapAt_) {
    // Source and target overlap when the move is longer than the gap, hence memmove.
    std::memmove(data + at + gapSize_, data + at, gapAt_ - at);
  } else if (at > gapAt_) {
    std::memmove(data + gapAt_, data + gapAt_ + gapSize_, at - gapAt_);
  }
  gapAt_ = at;
}

void GapText::Replace(size_t at, size_t span, std::string_view with) {
  at = std::min(at, size());
  span = std::min(span, size() - at);
  MoveGapTo(at);
  gapSize_ += span;
  if (gapSize_ < with.size()) {
    // Room for the value and as much again as the text holds.
    const size_t length = size();
    const size_t gap = with.size() + length + 64;
    std::string grown(length + gap, '\0');
    std::memcpy(grown.data(), bytes_.data(), gapAt_);
    std::memcpy(grown.data() + gapAt_ + gap, bytes_.data() + gapAt_ + gapSize_, length - gapAt_);
    bytes_ = std::move(grown);
    gapSize_ = gap;
  }
  std::memcpy(bytes_.data() + gapAt_, with.data(), with.size());
  gapAt_ += with.size();
  gapSize_ -= with.size();
}

std::string GapText::Take() {
  const size_t length = size();
  MoveGapTo(length);
  bytes_.resize(length);
  gapSize_ = 0;
  gapAt_ = 0;
  return std::move(bytes_);
}
