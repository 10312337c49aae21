// What the output channel's write-outs cost on the way to the system: the
// host's Write of one 128-byte piece of dialogue against a plain write(2) of
// the same bytes, to a file, a pipe and a terminal (UTF-8 locale), with a
// summary of the ratios. A file or a pipe takes the bytes as they are, so its
// ratio stays near 1; a terminal's shows what the conversion to the
// terminal's set costs.
#include "host.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "run_summary.h"

namespace {

enum Sink { kFile, kPipe, kTerminal };
const char* const kSinkNames[] = {"file", "pipe", "terminal"};

// 128 bytes of a dialogue in code page 866: Russian text, digits, a line end.
std::string Piece() {
  const std::string line = "\x8C\xA0\xAA\xE1\xA8\xAC\xA0\xAB\xEC\xAD\xEB\xA9 = 2147483647 ";
  std::string piece;
  while (piece.size() < 126) piece += line;
  piece.resize(126);
  return piece + "\r\n";
}

// Standard output redirected to a sink for as long as it lives; a pipe or a
// terminal is drained by a thread, as a reader would.
class Redirect {
 public:
  explicit Redirect(Sink sink) : saved_(dup(STDOUT_FILENO)) {
    std::fflush(stdout);
    int target = -1;
    if (sink == kFile) {
      char path[] = "/tmp/labs-bench-XXXXXX";
      target = mkstemp(path);
      unlink(path);
    } else if (sink == kPipe) {
      int ends[2];
      if (pipe(ends) == 0) {
        drained_ = ends[0];
        target = ends[1];
      }
    } else {
      int slave = -1;
      if (openpty(&drained_, &slave, nullptr, nullptr, nullptr) == 0) {
        termios raw;
        tcgetattr(slave, &raw);
        cfmakeraw(&raw);
        tcsetattr(slave, TCSANOW, &raw);
        target = slave;
      }
    }
    if (drained_ >= 0) {
      drain_ = std::thread([fd = drained_] {
        char buffer[65536];
        while (read(fd, buffer, sizeof buffer) > 0) {
        }
      });
    }
    dup2(target, STDOUT_FILENO);
    close(target);
  }

  ~Redirect() {
    dup2(saved_, STDOUT_FILENO);  // the last writing end goes: the drain ends
    close(saved_);
    if (drain_.joinable()) drain_.join();
    if (drained_ >= 0) close(drained_);
  }

  // A file is kept small, so that the benchmark measures writes, not growth.
  static void Rewind(Sink sink) {
    if (sink == kFile && lseek(STDOUT_FILENO, 0, SEEK_CUR) > (1 << 20)) {
      lseek(STDOUT_FILENO, 0, SEEK_SET);
    }
  }

 private:
  int saved_;
  int drained_ = -1;
  std::thread drain_;
};

void BM_PlainWrite(benchmark::State& state) {
  const auto sink = static_cast<Sink>(state.range(0));
  const std::string piece = Piece();
  Redirect redirect(sink);
  for (auto _ : state) {
    benchmark::DoNotOptimize(write(STDOUT_FILENO, piece.data(), piece.size()));
    Redirect::Rewind(sink);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(piece.size()));
}

void BM_HostWrite(benchmark::State& state) {
  const auto sink = static_cast<Sink>(state.range(0));
  const std::string piece = Piece();
  setenv("LC_ALL", "C.UTF-8", 1);
  Redirect redirect(sink);
  console::Host& host = console::SystemHost();
  console::StreamKind kind;
  host.OpenOutput(kind);
  console::IoCode error;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        host.Write(reinterpret_cast<const unsigned char*>(piece.data()), piece.size(), error));
    Redirect::Rewind(sink);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(piece.size()));
}

BENCHMARK(BM_PlainWrite)->DenseRange(kFile, kTerminal);
BENCHMARK(BM_HostWrite)->DenseRange(kFile, kTerminal);

void Summary(const bench::Recorder& r) {
  auto time = [&](const std::string& name, int sink) {
    auto found = r.nanoseconds.find(name + "/" + std::to_string(sink));
    return found == r.nanoseconds.end() ? 0.0 : found->second;
  };
  std::printf("\nOne 128-byte write-out, CPU time: the host against plain write(2)\n"
              "%10s %12s %12s %8s\n", "to", "write (ns)", "host (ns)", "ratio");
  for (int sink = kFile; sink <= kTerminal; ++sink) {
    double plain = time("BM_PlainWrite", sink), host = time("BM_HostWrite", sink);
    std::printf("%10s %12.0f %12.0f %8.2f\n", kSinkNames[sink], plain, host,
                plain > 0 ? host / plain : 0);
  }
}

}  // namespace

// CPU time: the writing thread's own, which the drain thread and the other
// work on the machine disturb less than the wall clock.
int main(int argc, char** argv) {
  return bench::RunWithSummary(argc, argv, Summary, bench::Recorder::Clock::Cpu);
}
