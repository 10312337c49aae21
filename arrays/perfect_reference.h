// The perfect-number tests that count divisors, kept as the yardsticks the
// table look-up of IsPerfect is held to by its tests and timed against by the
// benchmark.
#pragma once

#include <cstdint>

#include "arrays.h"

namespace arrays::reference {

// The definition itself: the sum of every divisor below a, from 2 to a / 2.
inline bool IsPerfectByDivisorLoop(Integer a) {
  if (a < 2) return false;
  std::int64_t sum = 1;
  for (Integer c = 2; c <= a / 2; ++c) {
    if (a % c == 0) sum += c;
  }
  return sum == a;
}

// Divisors in pairs c and a / c with c up to the square root; the 64-bit sum
// stops once it passes a.
inline bool IsPerfectByDivisorPairs(Integer a) {
  if (a < 2) return false;
  std::int64_t sum = 1;
  for (std::int64_t c = 2; c * c <= a; ++c) {
    if (a % c != 0) continue;
    std::int64_t pair = a / c;
    sum += pair == c ? c : c + pair;
    if (sum > a) return false;
  }
  return sum == a;
}

}  // namespace arrays::reference
