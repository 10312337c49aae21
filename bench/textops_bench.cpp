// Time of each text operation on one long line of 1 KB, 32 KB and 256 KB, and
// of the number button's handler on a line of 10^4 and 10^5 numbers, followed
// by a summary of how the time grows from one size to the next.
// Growth exponent: log(time ratio) / log(size ratio); about 1 means the time
// grows with the length of the line, about 2 with its square.
#include "form_logic.h"
#include "textops.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

const std::vector<std::int64_t> kSizes = {1 << 10, 32 << 10, 256 << 10};

// Appends tokens from next() while they fit, then pads with blanks to size.
template <typename Next>
std::string FillLine(std::size_t size, Next next) {
  std::string line;
  for (std::string token = next(); line.size() + token.size() <= size; token = next()) {
    line += token;
  }
  line.append(size - line.size(), ' ');
  return line;
}

// Five-letter words, all different (Windows-1251 а..я from a counter), so
// none occurs inside another. Closed by a full stop.
std::string DistinctWords(std::size_t size) {
  std::uint32_t counter = 0;
  std::string line = FillLine(size, [&] {
    std::string word;
    for (std::uint32_t n = counter++, i = 0; i < 5; ++i, n /= 32) {
      word += static_cast<char>(0xE0 + n % 32);
    }
    return word + ' ';
  });
  line.back() = '.';
  return line;
}

// Four words, each repeated about size / 20 times.
std::string RepeatedWords(std::size_t size) {
  static const char* const kWords[] = {"\xEC\xE0\xEC\xE0 ", "\xEC\xFB\xEB\xE0 ",
                                       "\xF0\xE0\xEC\xF3 ", "\xEF\xE0\xEF\xE0 "};
  std::size_t i = 0;
  std::string line = FillLine(size, [&] { return std::string(kWords[i++ % 4]); });
  line.back() = '.';
  return line;
}

// Decimal and hexadecimal numbers parted by a comma and a blank (so an empty
// token between every two), with a word now and then.
std::string Numbers(std::size_t size) {
  std::uint32_t n = 0;
  return FillLine(size, [&] {
    ++n;
    char token[32];
    if (n % 4 == 0) {
      std::snprintf(token, sizeof token, "0x%X, ", n * 2654435761u);
    } else if (n % 7 == 0) {
      std::snprintf(token, sizeof token, "\xF7\xE8\xF1\xEB\xEE, ");
    } else {
      std::snprintf(token, sizeof token, "%u, ", (n * 2654435761u) % 2147483648u);
    }
    return std::string(token);
  });
}

using MakeLine = std::string (*)(std::size_t);

struct Kind {
  const char* name;
  MakeLine make;
};

const Kind kDistinct{"distinct", DistinctWords};
const Kind kRepeated{"repeated", RepeatedWords};
const Kind kNumbers{"numbers", Numbers};

std::string Line(const Kind& kind, const benchmark::State& state) {
  return kind.make(static_cast<std::size_t>(state.range(0)));
}

void BM_RemoveVowels(benchmark::State& state, Kind kind) {
  const std::string line = Line(kind, state);
  for (auto _ : state) benchmark::DoNotOptimize(textops::RemoveVowels(line));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_RemoveRepeatedWords(benchmark::State& state, Kind kind) {
  const std::string line = Line(kind, state);
  for (auto _ : state) benchmark::DoNotOptimize(textops::RemoveRepeatedWords(line));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// CountWord as RemoveRepeatedWords calls it first: the working text and its
// first word.
void BM_CountWord(benchmark::State& state, Kind kind) {
  const std::string work = Line(kind, state) + "  ";
  const std::string word = work.substr(0, work.find_first_of(" ,"));
  for (auto _ : state) benchmark::DoNotOptimize(textops::CountWord(work, word));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// DeleteWord as RemoveRepeatedWords calls it first: every repetition of the
// first word goes. The time includes a fresh copy of the line per run.
void BM_DeleteWord(benchmark::State& state, Kind kind) {
  const std::string work = Line(kind, state) + "  ";
  const std::string word = work.substr(0, work.find_first_of(" ,"));
  const int count = textops::CountWord(work, word);
  for (auto _ : state) {
    std::string text = work;
    textops::DeleteWord(count, word, text);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
  state.counters["deleted"] = count;
}

void BM_CollectNumbers(benchmark::State& state, Kind kind) {
  const std::string line = Line(kind, state);
  std::int64_t sum = 0;
  for (auto _ : state) {
    const auto numbers = textops::CollectNumbers(line, [&](std::int32_t v) { sum += v; });
    benchmark::DoNotOptimize(numbers.data());
  }
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// A field that holds its text as an edit control does: reading it and
// setting it each copy the whole text.
class CopyingField final : public form::TextField {
 public:
  explicit CopyingField(std::string text) : text_(std::move(text)) {}
  std::string Text() const override { return text_; }
  void SetText(std::string_view text) override { text_.assign(text); }

 private:
  std::string text_;
};

// "Сформировать массив из чисел" on a line of state.range(0) numbers of 1 to
// 10 digits each, Edit2 empty at each press.
void BM_Button4Click(benchmark::State& state) {
  std::string line;
  std::uint32_t n = 0;
  for (std::int64_t i = 0; i < state.range(0); ++i) {
    n = n * 1664525u + 1013904223u;
    line += std::to_string(n >> (n % 31 + 1)) + ' ';
  }
  CopyingField edit1(line);
  for (auto _ : state) {
    CopyingField edit2("");
    form::Button4Click({edit1, edit2});
    benchmark::DoNotOptimize(edit2.Text().size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["chars"] = static_cast<double>(line.size());
}

void Register(const std::string& name, void (*fn)(benchmark::State&, Kind), const Kind& kind) {
  auto* b = benchmark::RegisterBenchmark((name + "/" + kind.name).c_str(), fn, kind);
  for (std::int64_t size : kSizes) b->Arg(size);
  b->Unit(benchmark::kMicrosecond);
}

// A size as the summary shows it: in K when it is a whole number of them.
std::string SizeText(std::int64_t size) {
  return size % 1024 == 0 ? std::to_string(size >> 10) + "K" : std::to_string(size);
}

// The console report, then per benchmark the time ratio of each size to the
// one before it and the growth exponent of that step.
class GrowthReporter : public benchmark::ConsoleReporter {
 public:
  GrowthReporter() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const std::string name = run.benchmark_name();
      const std::size_t slash = name.rfind('/');
      times_[name.substr(0, slash)][std::stoll(name.substr(slash + 1))] =
          run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    out << "\nGrowth from one size to the next (time ratio, exponent):\n";
    for (const auto& [family, by_size] : times_) {
      out << "  " << family;
      const std::pair<const std::int64_t, double>* before = nullptr;
      for (const auto& step : by_size) {
        if (before != nullptr) {
          const double ratio = step.second / before->second;
          const double size_ratio = static_cast<double>(step.first) / before->first;
          char text[64];
          std::snprintf(text, sizeof text, ": x%.1f (%.2f)", ratio,
                        std::log(ratio) / std::log(size_ratio));
          out << "  " << SizeText(before->first) << "->" << SizeText(step.first) << text;
        }
        before = &step;
      }
      out << "\n";
    }
  }

 private:
  std::map<std::string, std::map<std::int64_t, double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
  Register("RemoveVowels", BM_RemoveVowels, kDistinct);
  Register("RemoveRepeatedWords", BM_RemoveRepeatedWords, kDistinct);
  Register("RemoveRepeatedWords", BM_RemoveRepeatedWords, kRepeated);
  Register("RemoveRepeatedWords", BM_RemoveRepeatedWords, kNumbers);
  Register("CountWord", BM_CountWord, kDistinct);
  Register("CountWord", BM_CountWord, kRepeated);
  Register("DeleteWord", BM_DeleteWord, kDistinct);
  Register("DeleteWord", BM_DeleteWord, kRepeated);
  Register("CollectNumbers", BM_CollectNumbers, kNumbers);
  benchmark::RegisterBenchmark("Button4Click/numbers", BM_Button4Click)
      ->Arg(10'000)
      ->Arg(100'000)
      ->Unit(benchmark::kMillisecond);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  GrowthReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
