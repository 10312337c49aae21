#include "matrix.h"

#include <gtest/gtest.h>

#include <random>

#include "memory_host.h"

namespace matrix {
namespace {

TEST(ZeroCornerPass, Examples) {
  struct Row {
    const char* name;
    Tarr before;
    Tarr after;
  };
  const Row rows[] = {
      {"two zeros in a column", {{1, 2, 3}, {4, 0, 6}, {0, 8, 9}}, {{1, 2, 3}, {0, 0, 6}, {0, 0, 9}}},
      {"anti-diagonal", {{5, 0}, {0, 7}}, {{0, 0}, {0, 0}}},
      {"chain of rectangles",
       {{1, 2, 3, 4}, {5, 0, 7, 8}, {9, 1, 2, 0}},
       {{1, 2, 3, 4}, {5, 0, 7, 0}, {9, 0, 2, 0}}},
      {"single zero", {{1, 0, 3}, {4, 5, 6}, {7, 8, 9}}, {{1, 0, 3}, {4, 5, 6}, {7, 8, 9}}},
      {"single row", {{0, 1, 0, 2}}, {{0, 1, 0, 2}}},
      {"single column", {{0}, {3}, {0}}, {{0}, {3}, {0}}},
      {"no zeros", {{1, 2}, {3, 4}}, {{1, 2}, {3, 4}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Tarr a = row.before;
    ZeroCornerPass(a, static_cast<Dimension>(a.size()), static_cast<Dimension>(a[0].size()));
    EXPECT_EQ(a, row.after);
  }
}

// The net effect, computed directly: an element ends 0 exactly when it was 0
// or its row and its column each held a 0.
Tarr NetEffect(const Tarr& a) {
  std::vector<bool> rowHasZero(a.size()), columnHasZero(a[0].size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t j = 0; j < a[i].size(); ++j) {
      if (a[i][j] == 0) rowHasZero[i] = columnHasZero[j] = true;
    }
  }
  Tarr result = a;
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t j = 0; j < a[i].size(); ++j) {
      if (rowHasZero[i] && columnHasZero[j]) result[i][j] = 0;
    }
  }
  return result;
}

TEST(ZeroCornerPass, MatchesItsNetEffectOnRandomMatrices) {
  std::mt19937 random(20261215);
  for (int round = 0; round < 3000; ++round) {
    const int n = 1 + static_cast<int>(random() % 9);
    const int m = 1 + static_cast<int>(random() % 9);
    const unsigned zeroPercent = random() % 101;  // from no zeros to all zeros
    Tarr a(n, Tar(m));
    for (Tar& row : a) {
      for (Integer& value : row) value = random() % 100 < zeroPercent ? 0 : 1 + random() % 9;
    }
    Tarr expected = NetEffect(a);
    ZeroCornerPass(a, static_cast<Dimension>(n), static_cast<Dimension>(m));
    ASSERT_EQ(a, expected) << "round " << round;
  }
}

TEST(EnterMatrixSize, SizesAreReducedToTheirLowEightBits) {
  struct Row {
    const char* input;
    Dimension n;
    Dimension m;
  };
  const Row rows[] = {
      {"258\r\n3\r\n", 2, 3},   {"-1\r\n1\r\n", 255, 1}, {"300\r\n$101\r\n", 44, 1},
      {"3 4\r\n5\r\n", 3, 5},   {"256\r\n0\r\n", 0, 0},  {"7", 7, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    console::MemoryHost host;
    host.input = row.input;
    Tarr a;
    Dimension n = 99, m = 99;
    EXPECT_EQ(console::RunDialogue(host, [&] { EnterMatrixSize(a, n, m); }), 0);
    EXPECT_EQ(n, row.n);
    EXPECT_EQ(m, row.m);
    ASSERT_EQ(a.size(), row.n);
    for (const Tar& r : a) EXPECT_EQ(r, Tar(row.m, 0));
  }
}

}  // namespace
}  // namespace matrix
