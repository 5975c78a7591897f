// A walk over a Shift-JIS text that tells each byte's kind exactly as the
// game's byte classifier does (GetSjisByteKind), in one pass instead of one
// scan from the start per byte. Bytes from a zero byte on are single bytes.
#pragma once

#include "platform/sjis.h"

#include <string_view>

enum class SjisByte { kSingle, kLead, kTrail };

// Calls visit(index, kind) for every byte in order.
template <typename Visit>
void WalkSjisBytes(std::string_view text, Visit&& visit) {
  SjisByte state = SjisByte::kSingle;
  bool ended = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    ended = ended || c == 0;
    if (ended) {
      state = SjisByte::kSingle;
    } else if (state != SjisByte::kLead && IsSjisLeadByte(c)) {
      state = SjisByte::kLead;
    } else if (state == SjisByte::kLead && IsSjisTrailByte(c)) {
      state = SjisByte::kTrail;
    } else {
      state = SjisByte::kSingle;
    }
    visit(i, state);
  }
}
