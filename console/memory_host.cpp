/*
 * Plays the system's side of a dialogue from preset fields: reads advance through one string,
 * writes collect in another, and a refusal is decided before any data moves.
 */
#include "memory_host.h"

#include <algorithm>

namespace console {

bool MemoryHost::OpenInput() { return inputAvailable; }

bool MemoryHost::OpenOutput(StreamKind& kind) {
  kind = outputKind;
  return outputAvailable;
}

std::ptrdiff_t MemoryHost::Read(unsigned char* buffer, std::size_t size, IoCode& fault) {
  outputAtRead.push_back(output.size());
  // Refused reads count too, so the refusal comes once and the next read resumes at the same
  // position.
  if (reads_++ == failingRead) {
    fault = readError;
    return -1;
  }
  std::size_t count = std::min({size, readSize, input.size() - position_});
  if (lineAtATime) {
    std::size_t lineEnd = input.find('\n', position_);
    // From position 0 of "ab\ncd" the LF at 2 allows 3 bytes.
    if (lineEnd != std::string::npos) count = std::min(count, lineEnd + 1 - position_);
  }
  std::copy_n(input.data() + position_, count, buffer);
  position_ += count;
  return static_cast<std::ptrdiff_t>(count);
}

bool MemoryHost::Write(const unsigned char* buffer, std::size_t size, IoCode& fault) {
  // A refused write leaves nothing in output, not even the part that would fit.
  if (writeRefused_ || output.size() + size > writeLimit) {
    writeRefused_ = true;
    fault = writeError;
    return false;
  }
  output.append(reinterpret_cast<const char*>(buffer), size);
  return true;
}

bool MemoryHost::CloseOutput(IoCode& fault) {
  // Set on success too, with code 0.
  fault = closeError;
  return closeError.code == 0;
}

void MemoryHost::WriteError(std::string_view bytes) { error.append(bytes); }

std::string MemoryHost::ProgramName() { return programName; }

std::string MemoryHost::SystemTextToConsole(std::string_view text) { return std::string(text); }

}  // namespace console
