// The grid of draw cases the differential tests walk: pixel width, source
// kind, transparency, blend image, bright colour, mode, parameter, MMX flag.
#pragma once

#include "tests/engine/softrender/test_images.h"

#include <cstdint>
#include <sstream>
#include <string>

namespace softtest {

struct DrawCase {
  bool wide;
  int kind;
  int trans;
  bool blend;
  uint32_t bright;
  int mode;
  int param;
  int mmx;

  // Plain sources without blend image have AVX2 row loops besides SSE2 ones.
  bool HasAvx2Rows() const { return kind == kPlain && !blend; }

  std::string Describe() const {
    std::ostringstream out;
    out << (wide ? "32-bit" : "16-bit") << " kind " << kind << " trans " << trans << " blend " << blend << " bright 0x"
        << std::hex << bright << std::dec << " mode " << mode << " p " << param << " mmx " << mmx;
    return out.str();
  }
};

// Parameters around the shortcut points; bright off (also with a top byte),
// on with one byte 254, and on.
inline constexpr int kParams[] = {0, 1, 2, 127, 128, 129, 252, 254, 255};
inline constexpr uint32_t kBrights[] = {0xFFFFFF, 0x7FFFFFFF, 0xFFFFFE, 0x80C040};

template <class F>
void ForEachDrawCase(F&& f) {
  for (bool wide : {false, true})
    for (int kind = 0; kind < 3; ++kind)
      for (int trans = 0; trans < 3; ++trans)
        for (bool blend : {false, true})
          for (uint32_t bright : kBrights)
            for (int mode = 0; mode <= 5; ++mode)
              for (int param : kParams)
                for (int mmx = 0; mmx < 2; ++mmx) f(DrawCase{wide, kind, trans, blend, bright, mode, param, mmx});
}

}  // namespace softtest
