// Unsigned 128-bit products and quotients, as the microsecond counter needs
// them. A 128-bit value is four 32-bit words, lowest first.
#pragma once

#include <cstdint>

void Multiply64To128(uint64_t a, uint64_t b, uint32_t product[4]);
// The low 64 bits of dividend / divisor. A divisor of 0 gives UINT64_MAX.
void Divide128By64(const uint32_t dividend[4], uint64_t divisor, uint64_t* quotient);
