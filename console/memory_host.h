// A host that runs a whole dialogue in memory: standard input from a string,
// standard output and standard error into strings, with faults on request.
// Tests and fuzzers drive the console programs through it in-process.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host.h"

namespace console {

class MemoryHost final : public Host {
 public:
  // What the standard streams are.
  std::string input;
  StreamKind outputKind = StreamKind::Pipe;
  bool inputAvailable = true;
  bool outputAvailable = true;
  // The most bytes one read delivers; a terminal delivering line by line is
  // modelled by lineAtATime (a read ends after a LF).
  std::size_t readSize = static_cast<std::size_t>(-1);
  bool lineAtATime = false;
  // Faults: the read with this number (from 0) is refused with readError;
  // the write that would take the output past writeLimit bytes, and every
  // write after it, is refused with writeError, as by a device that stays full.
  int failingRead = -1;
  IoCode readError = kAccessDenied;
  std::size_t writeLimit = static_cast<std::size_t>(-1);
  IoCode writeError = kDiskFull;
  IoCode closeError{};
  std::string programName = "program.exe";

  // What the dialogue did.
  std::string output;
  std::string error;
  // The length of output at each read request: what stood on the screen
  // while the program waited for input.
  std::vector<std::size_t> outputAtRead;

  bool OpenInput() override;
  bool OpenOutput(StreamKind& kind) override;
  std::ptrdiff_t Read(unsigned char* buffer, std::size_t size, IoCode& error) override;
  bool Write(const unsigned char* buffer, std::size_t size, IoCode& error) override;
  bool CloseOutput(IoCode& error) override;
  void WriteError(std::string_view bytes) override;
  std::string ProgramName() override;
  std::string SystemTextToConsole(std::string_view text) override;

 private:
  std::size_t position_ = 0;
  int reads_ = 0;
  bool writeRefused_ = false;
};

}  // namespace console
