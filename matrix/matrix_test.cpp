/*
 * Checks the zero-corner pass and the matrix size entry with GoogleTest. The pass is first held to
 * worked examples, which the step-by-step walk must meet too, and that walk then supplies the
 * expected result for random and full-size matrices. Size entry runs as a console dialogue over an
 * in-memory host, so typed lines go in as a string and the dimensions and sized matrix are
 * compared afterwards.
 */
#include "matrix.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>

#include "memory_host.h"
#include "zero_corner_reference.h"

namespace matrix {
namespace {

using reference::StepByStepPass;

using Pass = void (*)(Tarr&, int, int);

// Gives ZeroCornerPass the int signature of Pass; the casts keep only the low 8 bits, so n and m
// must not exceed 255.
void FastPass(Tarr& a, int n, int m) {
  ZeroCornerPass(a, static_cast<Dimension>(n), static_cast<Dimension>(m));
}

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
      {"a zero in every row and column",
       {{1, 2, 0}, {0, 3, 4}, {5, 0, 6}},
       {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
  };
  const std::pair<const char*, Pass> passes[] = {{"step by step", StepByStepPass},
                                                 {"ZeroCornerPass", FastPass}};
  for (const auto& [passName, pass] : passes) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(passName) + ": " + row.name);
      Tarr a = row.before;
      // The column count comes from row 0, so every example needs at least one row.
      pass(a, static_cast<int>(a.size()), static_cast<int>(a[0].size()));
      EXPECT_EQ(a, row.after);
    }
  }
}

// A matrix of n x m whose elements are 0 with the given chance in percent,
// otherwise a value from -9 to 9 other than 0.
Tarr RandomMatrix(std::mt19937& random, int n, int m, unsigned zeroPercent) {
  Tarr a(static_cast<std::size_t>(n), Tar(static_cast<std::size_t>(m)));
  for (Tar& row : a) {
    for (Integer& value : row) {
      // The draw gives -9 to 8; a drawn 0 becomes 9, so zeros come only from zeroPercent: 0 gives
      // none, 100 gives all.
      Integer other = static_cast<Integer>(random() % 18) - 9;
      value = random() % 100 < zeroPercent ? 0 : (other == 0 ? 9 : other);
    }
  }
  return a;
}

// Takes a by value, so both passes start from equal copies and the caller's matrix stays as it
// was.
void ExpectSameAsStepByStep(Tarr a, int n, int m) {
  Tarr expected = a;
  StepByStepPass(expected, n, m);
  ZeroCornerPass(a, static_cast<Dimension>(n), static_cast<Dimension>(m));
  ASSERT_EQ(a, expected);
}

TEST(ZeroCornerPass, SameAsStepByStepOnRandomMatrices) {
  // A fixed seed repeats the same matrices on every run, so a reported round can be reproduced.
  std::mt19937 random(20261215);
  for (int round = 0; round < 3000; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const int n = 1 + static_cast<int>(random() % 12);
    const int m = 1 + static_cast<int>(random() % 12);
    const unsigned zeroPercent = random() % 101;  // from no zeros to all zeros
    ExpectSameAsStepByStep(RandomMatrix(random, n, m, zeroPercent), n, m);
  }
}

// The step-by-step walk over a matrix full of zeros costs about (n*m)^2 / 2
// tests, seconds at 255 x 255, so a full-size matrix gets a bounded count of
// zeros and all-zero matrices stop at 100 x 100 and 40 x 255.
TEST(ZeroCornerPass, SameAsStepByStepOnLargeAndExtremeShapes) {
  struct Row {
    int n;
    int m;
    int zeros;  // -1: every element
  };
  const Row rows[] = {
      {255, 255, 0},  {255, 255, 1},  {255, 255, 3},  {255, 255, 25}, {255, 200, 40},
      {100, 100, -1}, {40, 255, -1},  {255, 40, -1},  {1, 1, 0},      {1, 1, -1},
      {1, 255, 0},    {1, 255, 1},    {1, 255, 80},   {1, 255, -1},   {255, 1, 0},
      {255, 1, 1},    {255, 1, 80},   {255, 1, -1},   {2, 255, 100},  {255, 2, 100},
  };
  std::mt19937 random(1512);
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.n) + " x " + std::to_string(row.m) + ", zeros " +
                 std::to_string(row.zeros));
    Tarr a = RandomMatrix(random, row.n, row.m, row.zeros < 0 ? 100 : 0);
    // Does not run for -1, where the matrix is already all zeros. Positions may repeat, so zeros
    // is an upper bound on the different cells cleared.
    for (int k = 0; k < row.zeros; ++k) {
      a[random() % static_cast<unsigned>(row.n)][random() % static_cast<unsigned>(row.m)] = 0;
    }
    ExpectSameAsStepByStep(a, row.n, row.m);
  }
}

TEST(EnterMatrixSize, SizesAreReducedToTheirLowEightBits) {
  struct Row {
    const char* input;
    Dimension n;
    Dimension m;
  };
  // 300 is 256 + 44, leaving 44; $101 is hexadecimal 257, leaving 1. In "3 4" the 4 goes with the
  // rest of its line, so 5 is the column count. After "7" the input has ended, and the second
  // count reads as 0.
  const Row rows[] = {
      {"258\r\n3\r\n", 2, 3},   {"-1\r\n1\r\n", 255, 1}, {"300\r\n$101\r\n", 44, 1},
      {"3 4\r\n5\r\n", 3, 5},   {"256\r\n0\r\n", 0, 0},  {"7", 7, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    console::MemoryHost host;
    host.input = row.input;
    Tarr a;
    // No row expects 99, so a dimension that is never assigned fails the test.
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
