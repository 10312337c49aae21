// The zero-corner pass as a step-by-step walk, kept as the yardstick the pass
// is held to by its tests and timed against by the benchmark.
#pragma once

#include "matrix.h"

namespace matrix::reference {

// Each cell visited in row-major order, and each zero met zeroes the two
// other corners of the rectangle it spans with every zero after it, every
// test reading the current value: about (n*m)^2 / 2 tests when every element
// is 0.
inline void StepByStepPass(Tarr& a, int n, int m) {
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < m; ++j) {
      if (a[i][j] != 0) continue;
      for (int k = i; k < n; ++k) {
        for (int l = k == i ? j + 1 : 0; l < m; ++l) {
          if (a[k][l] == 0) {
            a[i][l] = 0;
            a[k][j] = 0;
          }
        }
      }
    }
  }
}

}  // namespace matrix::reference
