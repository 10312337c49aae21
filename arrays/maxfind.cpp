// maxfind: the largest element of an array and its position, counted from 1.
#include "arrays_programs.h"

#include "arrays.h"
#include "message_text.h"

namespace arrays {
namespace {

using console::Win1251;

constexpr auto kCountPrompt = Win1251(u8"Введите количество элементов n=");
constexpr auto kTitle = Win1251(u8"Исходный массив:");
constexpr auto kMaximumLine = Win1251(u8"Максимальный элемент массива =");
constexpr auto kPositionLine = Win1251(u8"Индекс максимального элемента =");

}  // namespace

void Maxfind() {
  mas A;
  Integer n = 0, maximum = 0, position = 0;
  EnterArray(kCountPrompt, kTitle, A, n);
  PrintArrayLine(A, n);
  console::LineEnd();
  FindMax(n, A, maximum, position);
  console::MessageLine(kMaximumLine, maximum);
  // With no element the position is -1, shown as 0: no element has it.
  console::MessageLine(kPositionLine, position + 1);
  console::ClosingPause(2);
}

}  // namespace arrays
