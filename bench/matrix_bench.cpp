// The zero-corner pass on a 255 x 255 matrix of zeros against one without a
// zero, beside the step-by-step walk it replaced, with a summary of the two
// ratios. Both leave these two matrices as they are, so every iteration works
// on the same matrix.
#include "matrix.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using matrix::Dimension;
using matrix::Integer;
using matrix::Tarr;

constexpr int kSize = 255;

// Each zero visited in row-major order zeroes the two other corners of the
// rectangle it spans with every later zero: about (n*m)^2 / 2 tests when
// every element is 0.
void StepByStepPass(Tarr& a, Dimension n, Dimension m) {
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < m; ++j) {
      if (a[i][j] != 0) continue;
      for (int k = i; k < n; ++k) {
        for (int l = k == i ? j + 1 : 0; l < m; ++l) {
          if (a[k][l] == 0) {
            a[i][l] = 0;
            a[k][j] = 0;
          }
        }
      }
    }
  }
}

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

// Keeps the real time per iteration of every run, by name, for the summary.
class Recorder : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> nanoseconds;

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      nanoseconds[run.benchmark_name()] =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

void Summary(const Recorder& r) {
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

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  Summary(recorder);
  benchmark::Shutdown();
}
