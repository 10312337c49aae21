// rowmirror: one flag per row of a matrix, 1 when the row reads the same from
// both ends; only a matrix of an even column count has such flags.
#include "console.h"
#include "matrix.h"
#include "win1251.h"

namespace {

using console::Integer;
using console::Win1251;
using matrix::Dimension;
using matrix::Tarr;

constexpr auto kImpossible = Win1251(u8"Процесс формирования массива А невозможен");
constexpr auto kFlagsTitle = Win1251(u8"Массив А:");

Tarr A;
std::vector<Integer> flags;
Dimension n, m, half;

// Outermost pair first; the first unequal pair decides. A row of no elements
// reads the same from both ends.
Integer IsMirrored(const matrix::Tar& row) {
  for (int j = 0; j < half; ++j) {
    if (row[j] != row[m - 1 - j]) return 0;
  }
  return 1;
}

void PrintRowFlags(const std::vector<Integer>& values, Dimension count) {
  console::ValueList(values, count);
}

void Dialogue() {
  matrix::EnterMatrix(A, n, m);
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
    for (int r = 0; r < n; ++r) flags[r] = IsMirrored(A[r]);
    PrintRowFlags(flags, n);
    console::ReadLine();
  }
  console::ReadLine();
}

}  // namespace

int main() { return console::RunConsoleProgram(Dialogue); }
