// The zero-corner pass on a 255 x 255 matrix of zeros against one without a
// zero, beside the step-by-step walk it replaced, with a summary of the two
// ratios. Both leave these two matrices as they are, so every iteration works
// on the same matrix.
#include "matrix.h"
#include "zero_corner_reference.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "run_summary.h"

namespace {

using matrix::Dimension;
using matrix::Integer;
using matrix::Tarr;

constexpr int kSize = 255;

// The step-by-step walk in the pass's own signature.
void StepByStepPass(Tarr& a, Dimension n, Dimension m) { matrix::reference::StepByStepPass(a, n, m); }

Tarr Filled(Integer value) { return Tarr(kSize, std::vector<Integer>(kSize, value)); }

template <void (*Pass)(Tarr&, Dimension, Dimension)>
void BM_Pass(benchmark::State& state) {
  Tarr a = Filled(static_cast<Integer>(state.range(0)));
  for (auto _ : state) {
    Pass(a, kSize, kSize);
    benchmark::DoNotOptimize(a.data());
    benchmark::ClobberMemory();
  }
}

// Argument: the value of every element, 0 or not.
BENCHMARK(BM_Pass<matrix::ZeroCornerPass>)->Name("BM_ZeroCornerPass")->Arg(0)->Arg(7)
    ->Unit(benchmark::kMicrosecond);
// Seconds for the matrix of zeros: one iteration says enough.
BENCHMARK(BM_Pass<StepByStepPass>)->Name("BM_StepByStepPass")->Arg(0)->Arg(7)
    ->Unit(benchmark::kMicrosecond)->Iterations(1);

void Summary(const bench::Recorder& r) {
  // A run's name may go on after its argument ("/iterations:1").
  auto time = [&](const std::string& name) {
    auto found = r.nanoseconds.lower_bound(name);
    bool match = found != r.nanoseconds.end() && found->first.compare(0, name.size(), name) == 0;
    return match ? found->second : 0.0;
  };
  std::printf("\nZero-corner pass on 255 x 255: all zeros against no zero\n%-20s %14s %14s %10s\n",
              "", "zeros (us)", "no zero (us)", "ratio");
  for (const char* name : {"BM_ZeroCornerPass", "BM_StepByStepPass"}) {
    double zeros = time(std::string(name) + "/0") / 1e3;
    double none = time(std::string(name) + "/7") / 1e3;
    std::printf("%-20s %14.1f %14.1f %10.1f\n", name + 3, zeros, none, none > 0 ? zeros / none : 0);
  }
}

}  // namespace

int main(int argc, char** argv) { return bench::RunWithSummary(argc, argv, Summary); }
