// The console's integer and line reads on arbitrary bytes, delivered in
// pieces of every size, checked against a plain reading of the same rules
// over the whole input at once.
//
// The first three bytes of a fuzz input set up the run; the rest is standard
// input:
//   byte 0: bits 0-6 the most bytes one read delivers (0: all it can), bit 7
//           line by line as a terminal types it;
//   byte 1: the steps, two bits each, repeated: read an integer, read a line,
//           an integer and the rest of its line, a closing pause of two reads
//           of a line;
//   byte 2: 0 no fault; 255 standard input cannot be opened; otherwise the
//           read with number (byte - 1) & 63 is refused.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console.h"
#include "fuzz_support.h"
#include "memory_host.h"

namespace {

using console::Integer;
using fuzz::Expect;

enum class Step { Integer, Line, IntegerLine, Pause };

Step StepAt(unsigned char steps, std::size_t i) {
  return static_cast<Step>((steps >> (2 * (i % 4))) & 3);
}

// What a run of steps gave: the integers read, the steps that completed, and
// whether the input failure ended it.
struct Reading {
  std::vector<Integer> values;
  std::size_t done = 0;
  bool invalid = false;
};

// The rules, read plainly over the whole input: end of input is the end of
// the bytes or a Ctrl+Z, which is never taken.
class PlainReader {
 public:
  explicit PlainReader(std::string_view input) : input_(input) {}

  // Bytes up to 0x20 are skipped; then up to 32 bytes above 0x20 form the
  // token. No token at all reads as 0.
  bool Integer(console::Integer& value) {
    while (!AtEnd() && Byte() <= 0x20) ++position_;
    std::string token;
    while (!AtEnd() && Byte() > 0x20 && token.size() < 32) token += input_[position_++];
    value = 0;
    return token.empty() || console::ParseInteger(token, value);
  }

  // Everything up to and including the next LF.
  void Line() {
    while (!AtEnd()) {
      if (input_[position_++] == '\n') return;
    }
  }

 private:
  bool AtEnd() const { return position_ == input_.size() || Byte() == 0x1A; }
  unsigned char Byte() const { return static_cast<unsigned char>(input_[position_]); }

  std::string_view input_;
  std::size_t position_ = 0;
};

Reading ReadPlainly(std::string_view input, unsigned char steps, std::size_t count) {
  Reading r;
  PlainReader reader(input);
  for (; r.done < count; ++r.done) {
    Integer value = 0;
    switch (StepAt(steps, r.done)) {
      case Step::Integer:
        r.invalid = !reader.Integer(value);
        break;
      case Step::Line:
        reader.Line();
        continue;
      case Step::IntegerLine:
        r.invalid = !reader.Integer(value);
        reader.Line();
        break;
      case Step::Pause:
        reader.Line();
        reader.Line();
        continue;
    }
    if (r.invalid) break;
    r.values.push_back(value);
  }
  return r;
}

struct Run {
  Reading reading;
  int status;
  std::string error;
  std::size_t reads;
};

Run ReadThroughConsole(console::MemoryHost& host, unsigned char steps, std::size_t count) {
  Run run{};
  run.status = console::RunDialogue(host, [&] {
    for (Reading& r = run.reading; r.done < count; ++r.done) {
      switch (StepAt(steps, r.done)) {
        case Step::Integer:
          r.values.push_back(console::ReadInteger());
          break;
        case Step::Line:
          console::ReadLine();
          break;
        case Step::IntegerLine:
          r.values.push_back(console::ReadIntegerLine());
          break;
        case Step::Pause:
          console::ClosingPause(2);
          break;
      }
    }
  });
  run.error = host.error;
  run.reads = host.outputAtRead.size();
  return run;
}

console::MemoryHost Delivered(std::string_view input, unsigned char delivery) {
  console::MemoryHost host;
  host.input = std::string(input);
  if ((delivery & 0x7F) != 0) host.readSize = delivery & 0x7F;
  host.lineAtATime = (delivery & 0x80) != 0;
  return host;
}

bool SameValues(const Reading& a, const Reading& b) {
  return a.values == b.values && a.done == b.done;
}

void CheckRefusedRead(const Run& run, const Run& clean, int failingRead) {
  if (run.reads <= static_cast<std::size_t>(failingRead)) {
    Expect(run.status == clean.status && SameValues(run.reading, clean.reading) &&
               run.error == clean.error,
           "a read that never came changed the reading");
    return;
  }
  Expect(run.status == 1, "a refused read did not end the dialogue with status 1");
  const auto& got = run.reading.values;
  const auto& want = clean.reading.values;
  Expect(got.size() <= want.size() && std::equal(got.begin(), got.end(), want.begin()),
         "values before a refused read differ from those without it");
  // A token cut short by the refusal may be invalid; that later failure is reported.
  const std::string message = fuzz::ReportMessage(run.error);
  Expect(message == "File access denied" || message == "Invalid numeric input",
         "a refused read reported as something else");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return -1;
  const unsigned char delivery = data[0], steps = data[1], fault = data[2];
  const std::string_view input(reinterpret_cast<const char*>(data) + 3, size - 3);
  // Each step takes at least one byte until the end of input; the last ones
  // meet the end, and must meet it again.
  const std::size_t count = input.size() + 3;

  const Reading expected = ReadPlainly(input, steps, count);
  console::MemoryHost host = Delivered(input, delivery);
  const Run clean = ReadThroughConsole(host, steps, count);
  Expect(SameValues(clean.reading, expected), "the reads differ from the plain reading");
  if (expected.invalid) {
    Expect(clean.status == 1 && fuzz::ReportMessage(clean.error) == "Invalid numeric input",
           "an invalid token not reported as the input failure");
  } else {
    Expect(clean.status == 0 && clean.error.empty(), "a valid reading did not end normally");
  }

  if (fault == 0xFF) {
    console::MemoryHost closed = Delivered(input, delivery);
    closed.inputAvailable = false;
    const Run run = ReadThroughConsole(closed, steps, count);
    Expect(run.status == 1 && run.reading.values.empty() && run.reading.done == 0 &&
               fuzz::ReportMessage(run.error) == "I/O error 104",
           "standard input that cannot be opened not reported at the first read");
  } else if (fault != 0) {
    console::MemoryHost refusing = Delivered(input, delivery);
    refusing.failingRead = (fault - 1) & 63;
    CheckRefusedRead(ReadThroughConsole(refusing, steps, count), clean, refusing.failingRead);
  }
  return 0;
}
