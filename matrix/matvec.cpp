// matvec: the product C = A x B of a matrix A (n x m) and a vector B (m).
#include "matrix_programs.h"

#include "matrix.h"
#include "message_text.h"

namespace matrix {
namespace {

using console::Win1251;

constexpr auto kVectorFillTitle = Win1251(u8"Заполните Bектор B размером ");
constexpr auto kVectorTitle = Win1251(u8"Вектор В:");
constexpr auto kProductLine = Win1251(u8"Результирующая матрица C: ");
constexpr auto kProductTitle = Win1251(u8"Матрица C:");

// c = a x b for a of n x m and b of m x p, in 32-bit arithmetic that wraps
// around: unsigned products and sums keep the low 32 bits, which are the
// two's complement result.
void Multiply(const Tarr& a, const Tarr& b, Tarr& c, Dimension n, Dimension m, Dimension p) {
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < p; ++k) {
      std::uint32_t sum = 0;
      for (int j = 0; j < m; ++j) {
        sum += static_cast<std::uint32_t>(a[i][j]) * static_cast<std::uint32_t>(b[j][k]);
      }
      c[i][k] = static_cast<Integer>(sum);
    }
  }
}

}  // namespace

void Matvec() {
  // B is a column of m rows, C one of n rows.
  Tarr A, B, C;
  Dimension n = 0, m = 0, bRows = 0, bCols = 0;
  EnterMatrix(A, n, m);
  console::ReadLine();
  console::LineEnd();
  bRows = m;
  bCols = 1;
  SizeMatrix(B, bRows, bCols);
  FillMatrix(B, bRows, bCols, kVectorFillTitle);
  PrintMatrix(B, bRows, bCols, kVectorTitle);
  console::ReadLine();
  console::LineEnd();
  console::MessageLine(kProductLine, Integer{n}, " * ", Integer{bCols}, ":");
  SizeMatrix(C, n, bCols);
  Multiply(A, B, C, n, m, bCols);
  PrintMatrix(C, n, bCols, kProductTitle);
  console::ClosingPause(2);
}

}  // namespace matrix
