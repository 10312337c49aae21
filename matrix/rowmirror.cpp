// rowmirror: one flag per row of a matrix, 1 when the row reads the same from
// both ends; only a matrix of an even column count has such flags.
#include "matrix_programs.h"

#include "matrix.h"
#include "message_text.h"

namespace matrix {
namespace {

using console::Win1251;

constexpr auto kImpossible = Win1251(u8"Процесс формирования массива А невозможен");
constexpr auto kFlagsTitle = Win1251(u8"Массив А:");

// Compares the row's elements pair by pair, outermost pair first, up to half;
// the first unequal pair decides. A row of no elements reads the same from
// both ends.
Integer IsMirrored(const Tar& row, Dimension m, Dimension half) {
  for (int j = 0; j < half; ++j) {
    if (row[j] != row[m - 1 - j]) return 0;
  }
  return 1;
}

void PrintRowFlags(const Tar& values, Dimension count) { console::ValueList(values, count); }

}  // namespace

void Rowmirror() {
  Tarr A;
  Tar flags;
  Dimension n = 0, m = 0, half = 0;
  EnterMatrix(A, n, m);
  console::ReadLine();
  console::ReadLine();
  if (m % 2 != 0) {
    console::MessageLine(kImpossible);
  } else {
    console::LineEnd();
    console::MessageLine(kFlagsTitle);
    console::LineEnd();
    half = m / 2;
    console::SizeArray(flags, n);
    for (int r = 0; r < n; ++r) flags[r] = IsMirrored(A[r], m, half);
    PrintRowFlags(flags, n);
    console::ReadLine();
  }
  console::ReadLine();
}

}  // namespace matrix
