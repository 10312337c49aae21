// maxfind: the largest element of an array and its position, counted from 1.
#include "arrays.h"
#include "win1251.h"

namespace {

using arrays::Integer;
using console::Win1251;

constexpr auto kCountPrompt = Win1251(u8"Введите количество элементов n=");
constexpr auto kTitle = Win1251(u8"Исходный массив:");
constexpr auto kMaximumLine = Win1251(u8"Максимальный элемент массива =");
constexpr auto kPositionLine = Win1251(u8"Индекс максимального элемента =");

arrays::mas A;
Integer n, maximum, position;

void Dialogue() {
  arrays::EnterArray(kCountPrompt, kTitle, A, n);
  arrays::PrintArrayLine(A, n);
  console::LineEnd();
  arrays::FindMax(n, A, maximum, position);
  console::MessageLine(kMaximumLine, maximum);
  // With no element the position is -1, shown as 0: no element has it.
  console::MessageLine(kPositionLine, position + 1);
  console::ClosingPause(2);
}

}  // namespace

int main() { return console::RunConsoleProgram(Dialogue); }
