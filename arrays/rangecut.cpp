// rangecut: an array without its elements in [1,10] and [20,30].
#include "arrays_programs.h"

#include "arrays.h"
#include "message_text.h"

namespace arrays {
namespace {

using console::Win1251;

constexpr auto kCountPrompt = Win1251(u8"Введите количество элементов массива n=");
constexpr auto kTitle = Win1251(u8"Исходный массив");
constexpr auto kNothingDeleted = Win1251(
    u8"В исходном массиве нет элементов,значения которых принадлежат интервалам [1,10] или [20,30]");
constexpr auto kResultTitle = Win1251(u8"Массив после удаления элементов");

}  // namespace

void Rangecut() {
  mas A;
  Integer n = 0, countBefore = 0;
  EnterArray(kCountPrompt, kTitle, A, n);
  PrintArray(A, n);
  // DeleteInRange overwrites n with the count left, so the old count is saved first.
  countBefore = n;
  DeleteInRange(A, n);
  console::LineEnd();
  // The pass can only drop elements, so an equal count means none was deleted.
  if (n == countBefore) {
    console::MessageLine(kNothingDeleted);
  } else {
    console::MessageLine(kResultTitle);
    // A keeps its entered length; only its first n places hold the result, none if all were
    // deleted.
    PrintArray(A, n);
  }
  console::ClosingPause(2);
}

}  // namespace arrays
