// What the benchmarks share: a reporter that keeps the time per iteration of
// every run by name, so that a summary after the runs can set the times side
// by side as ratios and growths, and the main routine that prints the runs,
// then the summary.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class Recorder : public benchmark::ConsoleReporter {
 public:
  // Real time unless told otherwise; CPU time leaves out what other work on
  // the machine does meanwhile, for runs that wait on nothing.
  enum class Clock { Real, Cpu };
  explicit Recorder(Clock clock = Clock::Real) : clock_(clock) {}

  // Nanoseconds per iteration, by the run's full name ("BM_Pass/0").
  std::map<std::string, double> nanoseconds;

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      double time = clock_ == Clock::Cpu ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
      nanoseconds[run.benchmark_name()] =
          time / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
    }
    ConsoleReporter::ReportRuns(runs);
  }

 private:
  Clock clock_;
};

// Runs the benchmarks the command line selects, then prints the summary.
inline int RunWithSummary(int argc, char** argv, void (*summary)(const Recorder&),
                          Recorder::Clock clock = Recorder::Clock::Real) {
  benchmark::Initialize(&argc, argv);
  Recorder recorder(clock);
  benchmark::RunSpecifiedBenchmarks(&recorder);
  summary(recorder);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
