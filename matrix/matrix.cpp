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

// Marks the two other corners of the rectangles that the zero at (i, j)
// spans with every zero after it in row-major order.
void ZeroCorners(Tarr& a, Dimension n, Dimension m, Dimension i, Dimension j) {
  for (int k = i; k < n; ++k) {
    for (int l = k == i ? j + 1 : 0; l < m; ++l) {
      if (a[k][l] == 0) {
        a[i][l] = 0;
        a[k][j] = 0;
      }
    }
  }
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

// Every test reads the current value and every write takes effect at once, so
// a zero made by an earlier rectangle starts a scan of its own when visited.
void ZeroCornerPass(Tarr& a, Dimension n, Dimension m) {
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < m; ++j) {
      if (a[i][j] == 0) ZeroCorners(a, n, m, static_cast<Dimension>(i), static_cast<Dimension>(j));
    }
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
