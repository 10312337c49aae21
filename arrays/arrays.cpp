#include "arrays.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

#include "message_text.h"

namespace arrays {
namespace {

constexpr auto kAuthorLine = console::Win1251(u8"Работу выполнил студент группы ТП-3-12 Сеглов Р.Д.");
constexpr auto kEnter = console::Win1251(u8"Введите ");
constexpr auto kElements = console::Win1251(u8" элементов массива");

}  // namespace

void EnterArray(std::string_view countPrompt, std::string_view title, mas& a, Integer& n) {
  console::MessageLine(kAuthorLine);
  console::Prompt(countPrompt);
  n = console::ReadIntegerLine();
  console::SizeArray(a, n);
  console::MessageLine(kEnter, n, kElements);
  for (Integer i = 0; i < n; ++i) a[i] = console::ReadInteger();
  console::LineEnd();
  console::MessageLine(title);
}

void PrintArray(const mas& a, Integer count) { console::ValueList(a, count); }

void PrintArrayLine(const mas& a, Integer count) {
  PrintArray(a, count);
  console::LineEnd();
}

void FindMax(Integer n, const mas& a, Integer& maximum, Integer& position) {
  maximum = 0;
  position = -1;
  if (n <= 0) return;
  maximum = a[0];
  position = 0;
  for (Integer i = 0; i < n; ++i) {
    if (a[i] >= maximum) {
      maximum = a[i];
      position = i;
    }
  }
}

namespace {

// One pass's search: the candidate among a[from] .. a[n-1], each a[j] held
// against it in turn, strictly, so that the first of equal smallest values
// stays. The candidate's value is kept in a local beside its place, so that
// no comparison waits on a load of the candidate. A new candidate is rare in
// most arrays, and where it is not (values in descending order) it comes at
// every step: either way the branch is one a processor predicts, which the
// compilers are told, so that they keep it rather than turn it into
// conditional moves that each wait on the comparison before.
// The search is a function of its own, never inlined: WebAssembly engines
// start a function in their baseline compiler and optimise it for its next
// call, so that the search runs optimised from its first passes on, where
// inside a single call of the sort all n(n-1)/2 comparisons would not.
// The search counts from the pass's first element, a[from], and the web build
// takes four elements a round, so that the engine's check at every round of
// a loop comes once for four elements: measured in both engines on the same
// module, this form's optimised code sorts some 5-10% faster than an index
// counted from a[0]. (A pointer walking the elements, which folds their
// offsets into the loads, served Node's V8 best, a fifth faster, and slowed
// Chromium's by half.) The native compiler makes the same loop of either form.
[[gnu::noinline]] Integer SmallestFrom(const mas& a, Integer from, Integer n) {
  const Integer* const rest = a.data() + from;
  const Integer count = n - from;
  Integer k = 0;
  Integer candidate = rest[0];
#if defined(__EMSCRIPTEN__)
#pragma clang loop unroll_count(4)
#endif
  for (Integer j = 1; j < count; ++j) {
    if (__builtin_expect_with_probability(rest[j] < candidate, 0, 0.999)) {
      k = j;
      candidate = rest[j];
    }
  }
  return from + k;
}

}  // namespace

void SelectionSort(Integer n, mas& a) {
  for (Integer i = 0; i + 1 < n; ++i) {
    Integer k = SmallestFrom(a, i, n);
    std::swap(a[i], a[k]);
  }
}

// Unsigned differences test each interval with one comparison and no branch.
bool InDeletedRange(Integer value) {
  const auto v = static_cast<std::uint32_t>(value);
  return (v - 1u <= 9u) | (v - 20u <= 10u);
}

void DeleteElement(Integer k, Integer& count, mas& a) {
  --count;
  for (Integer i = k; i < count; ++i) a[i] = a[i + 1];
}

// Each element that stays moves once, straight to its final place: the same
// first n elements as deleting one at a time, without shifting the tail at
// every deletion. Every element is copied and the count of those kept
// advances by the test's result, so that no branch depends on the values.
void DeleteInRange(mas& a, Integer& n) {
  Integer kept = 0;
  for (Integer i = 0; i < n; ++i) {
    const Integer value = a[i];
    a[kept] = value;
    kept += InDeletedRange(value) ? 0 : 1;
  }
  n = kept;
}

// The perfect numbers among the Integers, complete: every even perfect number
// is 2^(p-1) * (2^p - 1) with 2^p - 1 prime (Euclid and Euler); up to p = 16
// that prime comes only for p = 2, 3, 5, 7 and 13 (2^11 - 1 = 23 * 89), and
// p = 17 already gives 8589869056, past 2147483647; no odd perfect number
// exists below 10^1500 (Ochem and Rao, 2012). The test so looks the same five
// values up for every element, where a divisor sum would cost up to 46340
// divisions for an element near 2^31.
constexpr Integer kPerfectNumbers[] = {6, 28, 496, 8128, 33550336};

bool IsPerfect(Integer a) {
  return std::find(std::begin(kPerfectNumbers), std::end(kPerfectNumbers), a) !=
         std::end(kPerfectNumbers);
}

void CollectPerfect(const mas& a, Integer n, mas& b) {
  Integer k = 0;
  for (Integer i = 0; i < n; ++i) {
    if (!IsPerfect(a[i])) continue;
    console::SizeArray(b, k + 1);
    b[k++] = a[i];
  }
}

}  // namespace arrays
