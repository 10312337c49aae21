// perfects: the elements of an array that are perfect numbers.
#include "arrays_programs.h"

#include "arrays.h"
#include "message_text.h"

namespace arrays {
namespace {

using console::Win1251;

constexpr auto kCountPrompt = Win1251(u8"Введите количество элементов n=");
constexpr auto kTitle = Win1251(u8"Задан массив A");
constexpr auto kNone = Win1251(u8"В массиве А нет совершенных чисел");
constexpr auto kResultTitle = Win1251(u8"Массив B из элементов массива А,являющихся совершенными числами");

}  // namespace

void Perfects() {
  mas A, B;
  Integer n = 0;
  EnterArray(kCountPrompt, kTitle, A, n);
  PrintArray(A, n);
  console::LineEnd();
  CollectPerfect(A, n, B);
  // PrintArray writes no line end, so the LineEnd before the search closes the list's line and
  // this one leaves an empty line.
  console::LineEnd();
  // CollectPerfect sizes B only when it finds an element, so B's size is also the count to print.
  if (B.empty()) {
    console::MessageLine(kNone);
  } else {
    console::MessageLine(kResultTitle);
    PrintArray(B, static_cast<Integer>(B.size()));
  }
  console::ClosingPause(2);
}

}  // namespace arrays
