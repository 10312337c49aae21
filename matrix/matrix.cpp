#include "matrix.h"

#include "message_text.h"

namespace matrix {
namespace {

using console::Win1251;

constexpr auto kRowsPrompt = Win1251(u8"Введите кол-во строк в матрице А: ");
constexpr auto kColumnsPrompt = Win1251(u8"Введите кол-во столбцов в матрице А: ");
constexpr auto kFillTitle = Win1251(u8"Заполните матрицу размером ");
constexpr auto kPrintTitle = Win1251(u8"Матрица А:");

// A size answer keeps only its low 8 bits, with no message: 258 is 2, -1 is 255.
Dimension ReadDimension(std::string_view prompt) {
  console::Prompt(prompt);
  return static_cast<Dimension>(console::ReadIntegerLine());
}

}  // namespace

void SizeMatrix(Tarr& a, Dimension rows, Dimension cols) {
  console::SizeArray(a, rows);
  for (Tar& row : a) console::SizeArray(row, cols);
}

void EnterMatrixSize(Tarr& a, Dimension& n, Dimension& m) {
  n = ReadDimension(kRowsPrompt);
  m = ReadDimension(kColumnsPrompt);
  SizeMatrix(a, n, m);
}

void FillMatrix(Tarr& a, Dimension rows, Dimension cols, std::string_view title) {
  console::MessageLine(title, Integer{rows}, " * ", Integer{cols}, ":");
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < cols; ++j) a[i][j] = console::ReadInteger();
  }
}

// Visiting the cells in row-major order and zeroing, for each zero, the two
// other corners of the rectangle it spans with every later zero (zeros made
// so spanning rectangles of their own) has one net effect for every input:
// an element ends 0 exactly when it was 0 or its row and its column each held
// a 0. That effect is computed here directly, one pass to find the rows and
// columns that hold a zero and one sweep to zero their crossings, so that a
// matrix full of zeros costs no more than one without.
void ZeroCornerPass(Tarr& a, Dimension n, Dimension m) {
  // Flags as bytes combined with |, so that the scan has no branch on the
  // values and a row is looked at in wide steps.
  unsigned char rowHasZero[256] = {};
  unsigned char columnHasZero[256] = {};
  for (int i = 0; i < n; ++i) {
    const Integer* row = a[i].data();
    unsigned char any = 0;
    for (int j = 0; j < m; ++j) {
      const unsigned char zero = row[j] == 0;
      columnHasZero[j] |= zero;
      any |= zero;
    }
    rowHasZero[i] = any;
  }
  for (int i = 0; i < n; ++i) {
    if (!rowHasZero[i]) continue;
    Integer* row = a[i].data();
    for (int j = 0; j < m; ++j) row[j] = columnHasZero[j] ? 0 : row[j];
  }
}

void PrintMatrix(const Tarr& a, Dimension rows, Dimension cols, std::string_view title) {
  console::LineEnd();
  console::MessageLine(title);
  console::LineEnd();
  for (int i = 0; i < rows; ++i) {
    console::ValueList(a[i], cols);
    console::LineEnd();
  }
}

void EnterMatrix(Tarr& a, Dimension& n, Dimension& m) {
  EnterMatrixSize(a, n, m);
  FillMatrix(a, n, m, kFillTitle);
  ZeroCornerPass(a, n, m);
  PrintMatrix(a, n, m, kPrintTitle);
}

}  // namespace matrix
