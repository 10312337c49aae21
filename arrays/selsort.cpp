// selsort: an array sorted into ascending order by selection.
#include "arrays_programs.h"

#include "arrays.h"
#include "message_text.h"

namespace arrays {
namespace {

using console::Win1251;

constexpr auto kCountPrompt = Win1251(u8"Введите количество элементов n=");
constexpr auto kTitle = Win1251(u8"Исходный массив:");
constexpr auto kSortedTitle = Win1251(u8"Массив после сортировки:");

}  // namespace

void Selsort() {
  mas A;
  Integer n = 0;
  EnterArray(kCountPrompt, kTitle, A, n);
  PrintArray(A, n);
  console::LineEnd();
  SelectionSort(n, A);
  console::MessageLine(kSortedTitle);
  PrintArray(A, n);
  console::ClosingPause(2);
}

}  // namespace arrays
