// matvec: the product C = A x B of a matrix A (n x m) and a vector B (m).
#include "console.h"
#include "matrix.h"
#include "win1251.h"

namespace {

using console::Integer;
using console::Win1251;
using matrix::Dimension;
using matrix::Tarr;

constexpr auto kVectorFillTitle = Win1251(u8"Заполните Bектор B размером ");
constexpr auto kVectorTitle = Win1251(u8"Вектор В:");
constexpr auto kProductLine = Win1251(u8"Результирующая матрица C: ");
constexpr auto kProductTitle = Win1251(u8"Матрица C:");

Tarr A, B, C;
Dimension n, m, bRows, bCols;

// C = A x B in 32-bit arithmetic that wraps around: unsigned products and sums
// keep the low 32 bits, which are the two's complement result.
void Multiply() {
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < bCols; ++k) {
      std::uint32_t sum = 0;
      for (int j = 0; j < m; ++j) {
        sum += static_cast<std::uint32_t>(A[i][j]) * static_cast<std::uint32_t>(B[j][k]);
      }
      C[i][k] = static_cast<Integer>(sum);
    }
  }
}

void Dialogue() {
  matrix::EnterMatrix(A, n, m);
  console::ReadLine();
  console::LineEnd();
  bRows = m;
  bCols = 1;
  matrix::SizeMatrix(B, bRows, bCols);
  matrix::FillMatrix(B, bRows, bCols, kVectorFillTitle);
  matrix::PrintMatrix(B, bRows, bCols, kVectorTitle);
  console::ReadLine();
  console::LineEnd();
  console::MessageLine(kProductLine, Integer{n}, " * ", Integer{bCols}, ":");
  matrix::SizeMatrix(C, n, bCols);
  Multiply();
  matrix::PrintMatrix(C, n, bCols, kProductTitle);
  console::ClosingPause(2);
}

}  // namespace

int main() { return console::RunConsoleProgram(Dialogue); }
