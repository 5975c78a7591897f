/*
 * Does the real and the wrapping arithmetic of the variable commands. A real operation takes two
 * steps: RealOperand joins the operands into a double, and AssignReal folds that into the current
 * integer. The fraction lasts between them, so 7 / 2 multiplied into 10 gives 35, not 30. The
 * database operators stay in integers.
 */
#include "game/event/commands/variable_arithmetic.h"

#include "game/data/utilities/game_utilities.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int64_t kTwoBillion = 2000000000;
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

int32_t Wrap(int64_t value) { return static_cast<int32_t>(value); }  // modulo 2^32

// The x86 conversion toward zero to 64 bits.
int64_t TruncateReal64(double value) {
  // Written as a negated range test so that NaN, which fails both comparisons, also takes this
  // branch.
  if (!(value > -9223372036854775808.0 && value < 9223372036854775808.0)) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

}  // namespace

int32_t TruncateReal(double value) {
  if (!(value > -2147483649.0 && value < 2147483648.0)) return kIntMin;
  return static_cast<int32_t>(value);
}

int32_t RandomBetween(int32_t a, int32_t b) {
  // For 3 and -2 the span is 6, so the remainder runs 0 to 5 and the result -2 to 3. The full int
  // range needs 64 bits.
  const uint64_t span = static_cast<uint64_t>(std::llabs(int64_t{a} - b)) + 1;  // up to 2^32
  return Wrap(std::min(a, b) + static_cast<int64_t>(uint64_t{GameRandom(0)} % span));
}

double RealOperand(int32_t op, int32_t a, int32_t b) {
  switch (op) {
    case 0: return double(a) + b;
    case 1: return double(a) - b;
    case 2: {
      // A product that reaches two billion stays there in the real column too: 50000 * 50000 gives
      // 2000000000, not 2500000000.
      const int32_t held = ClampTwoBillion(int64_t{a} * b);
      if (held == kTwoBillion || held == -kTwoBillion) return held;
      return double(a) * b;
    }
    case 3: return double(a) / (b == 0 ? 1 : b);
    case 4: return RemainderInt32(a, b);
    case 5: return a & b;
    default: return 0;
  }
}

bool AssignReal(int32_t op, int32_t current, double x, int32_t* result) {
  switch (op) {
    case 0: *result = TruncateReal(x); return true;
    case 1: *result = ClampTwoBillion(TruncateReal64(current + x)); return true;
    case 2: *result = ClampTwoBillion(TruncateReal64(current - x)); return true;
    case 3: {
      // The limit is tested with x truncated, then the product is taken with its fraction: 3 * 2.5
      // passes as 6 and gives 7.
      const int32_t held = ClampTwoBillion(int64_t{current} * TruncateReal(x));
      *result = held == kTwoBillion || held == -kTwoBillion ? held : ClampTwoBillion(TruncateReal64(current * x));
      return true;
    }
    case 4: *result = TruncateReal(current / (x == 0.0 ? 1.0 : x)); return true;
    case 5: *result = RemainderInt32(current, TruncateReal(x)); return true;
    case 6: *result = current < x ? TruncateReal(x) : current; return true;
    case 7: *result = current > x ? TruncateReal(x) : current; return true;
    case 8: *result = x < 0 ? AbsInt32(TruncateReal(x)) : TruncateReal(x); return true;
    default: return false;
  }
}

bool ApplyDatabaseOperator(int32_t op, int32_t current, int32_t v, int32_t* result) {
  switch (op) {
    case 0: *result = v; return true;
    // Wraps where AssignInteger would clamp: 2147483647 + 1 gives -2147483648.
    case 1: *result = Wrap(int64_t{current} + v); return true;
    case 2: *result = Wrap(int64_t{current} - v); return true;
    case 3: *result = Wrap(int64_t{current} * v); return true;
    case 4: *result = DivideInt32(current, v); return true;
    case 5: *result = RemainderInt32(current, v); return true;
    case 6: *result = std::max(current, v); return true;
    case 7: *result = std::min(current, v); return true;
    default: return false;
  }
}
