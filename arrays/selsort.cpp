// selsort: an array sorted into ascending order by selection.
#include "arrays.h"
#include "win1251.h"

namespace {

using arrays::Integer;
using console::Win1251;

constexpr auto kCountPrompt = Win1251(u8"Введите количество элементов n=");
constexpr auto kTitle = Win1251(u8"Исходный массив:");
constexpr auto kSortedTitle = Win1251(u8"Массив после сортировки:");

arrays::mas A;
Integer n;

void Dialogue() {
  arrays::EnterArray(kCountPrompt, kTitle, A, n);
  arrays::PrintArray(A, n);
  console::LineEnd();
  arrays::SelectionSort(n, A);
  console::MessageLine(kSortedTitle);
  arrays::PrintArray(A, n);
  console::ClosingPause(2);
}

}  // namespace

int main() { return console::RunConsoleProgram(Dialogue); }
