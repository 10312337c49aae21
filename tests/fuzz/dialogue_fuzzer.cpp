// One console program's whole dialogue, in-process over the memory host, on
// arbitrary standard input. LABS_DIALOGUE names the dialogue;
// LABS_MATRIX_DIALOGUE tells whether it opens with a matrix size (two counts)
// or an array count.
//
// The first two bytes of a fuzz input choose how standard input is delivered
// and which fault of the host strikes; the rest is standard input:
//   byte 0: bits 0-5 the most bytes one read delivers (0: all it can), bit 6
//           line by line as a terminal types it, bit 7 standard output a
//           terminal instead of a file;
//   byte 1: 0 no fault; 1-127 standard output refuses every write past that
//           many 128ths of the normal output; 128-255 the read with number
//           (byte & 15) is refused.
//
// For every input the dialogue ends, with status 0 and nothing on standard
// error or with status 1 and a well-formed failure report; it writes the same
// bytes and report whatever the delivery and the kind of standard output; and
// under a refused write or read, what it had written is a prefix of what it
// writes without the fault, and it ends with status 1 and a report.
#include <cstddef>
#include <cstdint>
#include <string>

#include "console.h"
#include "fuzz_support.h"
#include "memory_host.h"
#if LABS_MATRIX_DIALOGUE
#include "matrix_programs.h"
#else
#include "arrays_programs.h"
#endif

namespace {

using console::Integer;
using console::MemoryHost;
using fuzz::Expect;

// Counts above this are passed over. A larger count only repeats the same
// per-element steps (or, for a matrix, the same per-cell steps, and the
// zero-corner pass grows with the square of the cell count): it costs time
// and, towards the top of the range, gigabytes, but reaches no new
// behaviour. Negative counts and counts past the array sizing limit still
// run, as they allocate nothing.
constexpr Integer kMostElements = 1024;

struct Run {
  int status;
  std::string output;
  std::string error;
  std::size_t reads;  // read requests made of the host, the refused one included
};

Run Play(MemoryHost& host) {
  int status = console::RunDialogue(host, LABS_DIALOGUE);
  return {status, host.output, host.error, host.outputAtRead.size()};
}

bool operator==(const Run& a, const Run& b) {
  return a.status == b.status && a.output == b.output && a.error == b.error;
}

// Whether the dialogue would size its arrays beyond kMostElements. The counts
// are read as the dialogue reads them, by the console's own reads.
bool TooLarge(const std::string& input) {
  MemoryHost host;
  host.input = input;
  Integer first = 0, second = 0;
  console::RunDialogue(host, [&] {
    first = console::ReadIntegerLine();
    if constexpr (LABS_MATRIX_DIALOGUE) second = console::ReadIntegerLine();
  });
  if constexpr (LABS_MATRIX_DIALOGUE) {
    // Matrix sizes keep their low 8 bits.
    return Integer{static_cast<std::uint8_t>(first)} * static_cast<std::uint8_t>(second) >
           kMostElements;
  }
  return first > kMostElements && first <= console::kMaxArrayLength;
}

MemoryHost Delivered(const std::string& input, unsigned char delivery) {
  MemoryHost host;
  host.input = input;
  if ((delivery & 0x3F) != 0) host.readSize = delivery & 0x3F;
  host.lineAtATime = (delivery & 0x40) != 0;
  host.outputKind = (delivery & 0x80) != 0 ? console::StreamKind::Terminal
                                           : console::StreamKind::File;
  return host;
}

// A run without host faults: status 0 and a silent standard error, or status
// 1 and the report of a failure the dialogue itself can meet.
void CheckEnd(const Run& run) {
  if (run.status == 0) {
    Expect(run.error.empty(), "normal end with output on standard error");
    return;
  }
  Expect(run.status == 1, "exit status neither 0 nor 1");
  const std::string message = fuzz::ReportMessage(run.error);
  Expect(message == "Invalid numeric input" || message == "Range check error" ||
             message == "Out of memory",
         "failure report of a fault that was not injected");
}

void CheckRefusedWrite(const std::string& input, unsigned char delivery, unsigned char fault,
                       const Run& plain) {
  MemoryHost host = Delivered(input, delivery);
  host.writeLimit = plain.output.size() * fault / 128;
  const Run run = Play(host);
  Expect(run.status == 1, "a refused write did not end the dialogue with status 1");
  Expect(run.output.size() <= host.writeLimit && fuzz::IsPrefix(run.output, plain.output),
         "output before a refused write is not what was written without it");
  // The dialogue's own failure may come first, before the write is refused.
  Expect(fuzz::ReportMessage(run.error) == "Disk full" || run.error == plain.error,
         "a refused write reported as something else");
}

void CheckRefusedRead(const std::string& input, unsigned char delivery, unsigned char fault,
                      const Run& chunked) {
  MemoryHost host = Delivered(input, delivery);
  host.failingRead = fault & 0x0F;
  const Run run = Play(host);
  if (run.reads <= static_cast<std::size_t>(host.failingRead)) {
    Expect(run == chunked, "a read that never came changed the dialogue");
    return;
  }
  Expect(run.status == 1, "a refused read did not end the dialogue with status 1");
  Expect(fuzz::IsPrefix(run.output, chunked.output),
         "output before a refused read is not what was written without it");
  // The refused read ends the input; a number cut short by it may be invalid,
  // and that later failure is the one reported.
  const std::string message = fuzz::ReportMessage(run.error);
  Expect(message == "File access denied" || message == "Invalid numeric input",
         "a refused read reported as something else");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return -1;
  const unsigned char delivery = data[0];
  const unsigned char fault = data[1];
  const std::string input(reinterpret_cast<const char*>(data) + 2, size - 2);
  if (TooLarge(input)) return -1;

  MemoryHost whole;
  whole.input = input;
  const Run plain = Play(whole);
  CheckEnd(plain);

  MemoryHost pieces = Delivered(input, delivery);
  const Run chunked = Play(pieces);
  Expect(chunked == plain, "delivery or kind of standard output changed the dialogue");

  if (fault >= 0x80) {
    CheckRefusedRead(input, delivery, fault, chunked);
  } else if (fault != 0) {
    CheckRefusedWrite(input, delivery, fault, plain);
  }
  return 0;
}
