// The ranges of the variable ID space and how an ID is taken apart.
#pragma once

#include <cstdint>

namespace variable_ids {

constexpr int32_t kSelfFirst = 1000000, kSelfLast = 1499999;
constexpr int32_t kThisEventFirst = 1100000, kThisEventLast = 1199999;
constexpr int32_t kOldCommonSelfFirst = 1500000, kOldCommonSelfLast = 1599999;
constexpr int32_t kThisCommonFirst = 1600000, kThisCommonLast = 1699999;
constexpr int32_t kNumericFirst = 2000000, kNumericLast = 2999999;
constexpr int32_t kStringFirst = 3000000, kStringLast = 3999999;
constexpr int32_t kRandomFirst = 8000000, kRandomLast = 8999999;
constexpr int32_t kSystemFirst = 9000000, kSystemLast = 9099999;
constexpr int32_t kEventCoordFirst = 9100000, kEventCoordLast = 9179999;
constexpr int32_t kHeroCoordFirst = 9180000, kHeroCoordLast = 9189999;
constexpr int32_t kThisCharFirst = 9190000, kThisCharLast = 9199999;
constexpr int32_t kSystemStringFirst = 9900000, kSystemStringLast = 9999999;
constexpr int32_t kCommonSelfFirst = 15000000, kCommonSelfLast = 15999999;
constexpr int32_t kUserDbFirst = 1000000000, kUserDbLast = 1099999999;
constexpr int32_t kVariableDbFirst = 1100000000, kVariableDbLast = 1199999999;
constexpr int32_t kSystemDbFirst = 1300000000, kSystemDbLast = 1399999999;

constexpr bool In(int32_t id, int32_t first, int32_t last) { return id >= first && id <= last; }

// The parts of an ID of the positive ranges below, taken in unsigned
// arithmetic (the same for a non-negative ID, and cheaper).
constexpr int32_t Part(int32_t id, uint32_t modulus, uint32_t divisor) {
  return static_cast<int32_t>(static_cast<uint32_t>(id) % modulus / divisor);
}
// A self variable: event = (ID mod 100,000) div 10, slot = ID mod 10.
constexpr int32_t SelfEvent(int32_t id) { return Part(id, 100000, 10); }
constexpr int32_t SelfSlot(int32_t id) { return Part(id, 10, 1); }
// A common self variable: common event = (ID mod 1,000,000) div 100,
// slot = ID mod 100; slots 5-9 are texts.
constexpr int32_t CommonNumber(int32_t id) { return Part(id, 1000000, 100); }
constexpr int32_t CommonSlot(int32_t id) { return Part(id, 100, 1); }
// A numeric variable: group = (ID - 2,000,000) div 100,000, index = ID mod
// 100,000 (the same as (ID - 2,000,000) mod 100,000).
constexpr int32_t NumericGroup(int32_t id) {
  return static_cast<int32_t>(static_cast<uint32_t>(id - kNumericFirst) / 100000u);
}
constexpr int32_t NumericIndex(int32_t id) { return Part(id - kNumericFirst, 100000, 1); }
constexpr bool IsCommonTextSlot(int32_t slot) { return slot >= 5 && slot <= 9; }
constexpr int32_t kCommonSelfNumbers = 100;
constexpr int32_t kCommonSelfTexts = 5;

// A database cell: base + type x 1,000,000 + data x 100 + content.
struct DbCell {
  int32_t type, data, content;
};
constexpr DbCell DecodeDbCell(int32_t id, int32_t base) {
  return {(id % base) / 1000000, (id % 1000000) / 100, id % 100};
}

}  // namespace variable_ids
