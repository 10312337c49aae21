// rangecut: an array without its elements in [1,10] and [20,30].
#include "arrays.h"
#include "win1251.h"

namespace {

using arrays::Integer;
using console::Win1251;

constexpr auto kCountPrompt = Win1251(u8"Введите количество элементов массива n=");
constexpr auto kTitle = Win1251(u8"Исходный массив");
constexpr auto kNothingDeleted = Win1251(
    u8"В исходном массиве нет элементов,значения которых принадлежат интервалам [1,10] или [20,30]");
constexpr auto kResultTitle = Win1251(u8"Массив после удаления элементов");

arrays::mas A;
Integer n, countBefore;

void Dialogue() {
  arrays::EnterArray(kCountPrompt, kTitle, A, n);
  arrays::PrintArray(A, n);
  countBefore = n;
  arrays::DeleteInRange(A, n);
  console::LineEnd();
  if (n == countBefore) {
    console::MessageLine(kNothingDeleted);
  } else {
    console::MessageLine(kResultTitle);
    arrays::PrintArray(A, n);
  }
  console::ClosingPause(2);
}

}  // namespace

int main() { return console::RunConsoleProgram(Dialogue); }
