// The array routines whose work would grow with their input, each beside the
// plain forms it replaces, with a summary of the ratios and of how each time
// grows when its input grows:
//   IsPerfect (a look-up in the table of the perfect Integers) against the
//   divisor sum over divisor pairs up to the square root and the divisor loop
//   up to a / 2, at a = 10^4, 10^6, 10^8 and 2147483647;
//   DeleteInRange (one pass, each element moved once) against deleting one
//   element at a time with DeleteElement, at n = 10^3, 10^4 and 10^5;
//   SelectionSort (each pass's search a function of its own, the candidate's
//   value in a local) against the sort written as one pair of nested loops,
//   at n = 10^3, 10^4 and 3 * 10^4 random values: the same comparisons and
//   exchanges, so the ratio is the form's alone.
// The divisor pairs stop as soon as the sum passes a, which an abundant a
// such as 10^k does early; 2147483647 is prime and takes the whole loop.
#include "arrays.h"
#include "perfect_reference.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "run_summary.h"

namespace {

using arrays::Integer;
using arrays::mas;

using arrays::reference::IsPerfectByDivisorLoop;
using arrays::reference::IsPerfectByDivisorPairs;

void DeleteOneAtATime(mas& a, Integer& n) {
  for (Integer i = 0; i <= n - 1;) {
    if (arrays::InDeletedRange(a[i])) {
      arrays::DeleteElement(i, n, a);
    } else {
      ++i;
    }
  }
}

// The sort as one pair of nested loops, a[k] read at every comparison.
void SelectionSortInOneLoop(Integer n, mas& a) {
  for (Integer i = 0; i + 1 < n; ++i) {
    Integer k = i;
    for (Integer j = i + 1; j < n; ++j) {
      if (a[j] < a[k]) k = j;
    }
    std::swap(a[i], a[k]);
  }
}

// Values of which about half lie in the deleted ranges, spread over the array.
mas MixedValues(Integer n) {
  std::mt19937 random(42);
  mas a(static_cast<std::size_t>(n));
  for (Integer& v : a) v = static_cast<Integer>(random() % 60) - 10;
  return a;
}

void BM_IsPerfect(benchmark::State& state) {
  const auto a = static_cast<Integer>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(arrays::IsPerfect(a));
}

void BM_IsPerfectByDivisorPairs(benchmark::State& state) {
  const auto a = static_cast<Integer>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(IsPerfectByDivisorPairs(a));
}

void BM_IsPerfectByDivisorLoop(benchmark::State& state) {
  const auto a = static_cast<Integer>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(IsPerfectByDivisorLoop(a));
}

template <void (*Pass)(mas&, Integer&)>
void BM_Deletion(benchmark::State& state) {
  const mas original = MixedValues(static_cast<Integer>(state.range(0)));
  // Each pass works on a fresh copy; the copy, linear in n, is timed with it,
  // as pausing the timer costs more than the copy of a small array.
  for (auto _ : state) {
    mas a = original;
    Integer n = static_cast<Integer>(a.size());
    Pass(a, n);
    benchmark::DoNotOptimize(n);
  }
}

template <void (*Sort)(Integer, mas&)>
void BM_Sort(benchmark::State& state) {
  std::mt19937 random(7);
  mas original(static_cast<std::size_t>(state.range(0)));
  for (Integer& v : original) v = static_cast<Integer>(random());
  // The copy is linear in n, the sort quadratic: timed with it.
  for (auto _ : state) {
    mas a = original;
    Sort(static_cast<Integer>(a.size()), a);
    benchmark::DoNotOptimize(a.data());
  }
}

const std::vector<std::int64_t> kElements = {10000, 1000000, 100000000, 2147483647};
const std::vector<std::int64_t> kCounts = {1000, 10000, 100000};
const std::vector<std::int64_t> kSortCounts = {1000, 10000, 30000};

BENCHMARK(BM_IsPerfect)->ArgsProduct({kElements});
BENCHMARK(BM_IsPerfectByDivisorPairs)->ArgsProduct({kElements});
BENCHMARK(BM_IsPerfectByDivisorLoop)->ArgsProduct({kElements})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Deletion<arrays::DeleteInRange>)->Name("BM_DeleteInRange")->ArgsProduct({kCounts})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Deletion<DeleteOneAtATime>)->Name("BM_DeleteOneAtATime")->ArgsProduct({kCounts})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sort<arrays::SelectionSort>)->Name("BM_SelectionSort")->ArgsProduct({kSortCounts})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort<SelectionSortInOneLoop>)->Name("BM_SelectionSortInOneLoop")
    ->ArgsProduct({kSortCounts})->Unit(benchmark::kMillisecond);

void Summary(const bench::Recorder& r) {
  auto time = [&](const std::string& name, std::int64_t arg) {
    auto found = r.nanoseconds.find(name + "/" + std::to_string(arg));
    return found == r.nanoseconds.end() ? 0.0 : found->second;
  };
  std::printf("\nIsPerfect against the divisor pairs and the divisor loop\n");
  std::printf("%12s %12s %12s %14s %10s %10s\n", "a", "table (ns)", "pairs (ns)", "loop (ns)",
              "pairs/tab", "loop/tab");
  for (std::int64_t a : kElements) {
    double fast = time("BM_IsPerfect", a), pairs = time("BM_IsPerfectByDivisorPairs", a),
           slow = time("BM_IsPerfectByDivisorLoop", a);
    std::printf("%12lld %12.1f %12.1f %14.1f %10.0f %10.0f\n", static_cast<long long>(a), fast,
                pairs, slow, fast > 0 ? pairs / fast : 0, fast > 0 ? slow / fast : 0);
  }
  std::printf("\nDeleteInRange against deleting one at a time\n%8s %12s %8s %14s %8s %8s\n", "n",
              "pass (us)", "growth", "one by one", "growth", "ratio");
  double lastFast = 0, lastSlow = 0;
  for (std::int64_t n : kCounts) {
    double fast = time("BM_DeleteInRange", n) / 1e3, slow = time("BM_DeleteOneAtATime", n) / 1e3;
    std::printf("%8lld %12.2f %8.1f %14.2f %8.1f %8.0f\n", static_cast<long long>(n), fast,
                lastFast > 0 ? fast / lastFast : 0, slow, lastSlow > 0 ? slow / lastSlow : 0,
                fast > 0 ? slow / fast : 0);
    lastFast = fast;
    lastSlow = slow;
  }
  std::printf("\nSelectionSort against the same sort in one pair of nested loops\n"
              "%8s %12s %14s %8s\n", "n", "sort (ms)", "one loop (ms)", "ratio");
  for (std::int64_t n : kSortCounts) {
    double sort = time("BM_SelectionSort", n) / 1e6;
    double loop = time("BM_SelectionSortInOneLoop", n) / 1e6;
    std::printf("%8lld %12.2f %14.2f %8.2f\n", static_cast<long long>(n), sort, loop,
                sort > 0 ? loop / sort : 0);
  }
}

}  // namespace

int main(int argc, char** argv) { return bench::RunWithSummary(argc, argv, Summary); }
