// What the console dialogue layer needs from the operating system, and
// nothing more: the standard streams as raw bytes, standard error, the
// program's file name and the location of code in the program's image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace console {

// The kind of a standard stream as the output channel sees it. Only a
// terminal is flushed at the end of every step.
enum class StreamKind { Terminal, File, Pipe, Unknown };

// An error the host reports for a refused request, already in the codes of
// the failure report: either a code with a message of its own (those below, ...)
// or the host's own error number, reported as "I/O error <n>".
struct IoCode {
  int code = 0;
  bool hostNumber = false;
};

// The codes with a message of their own that a refusal of the system takes.
inline constexpr IoCode kFileNotFound{2, false};
inline constexpr IoCode kInvalidFilename{3, false};
inline constexpr IoCode kTooManyOpenFiles{4, false};
inline constexpr IoCode kAccessDenied{5, false};
inline constexpr IoCode kDiskFull{101, false};

class Host {
 public:
  virtual ~Host() = default;

  // Looks up standard input; false when the system refuses it.
  virtual bool OpenInput() = 0;
  // Looks up standard output and tells its kind; false when the system
  // refuses it.
  virtual bool OpenOutput(StreamKind& kind) = 0;
  // Reads up to size bytes of standard input. Returns the count, 0 at end
  // of input, or -1 with error set when the system refuses the request.
  virtual std::ptrdiff_t Read(unsigned char* buffer, std::size_t size, IoCode& error) = 0;
  // Releases standard input at the end of the program, normal or failed. A
  // host that read a file ahead of the requests puts the file's offset back
  // to where the requests alone would have left it; one that reads no more
  // than asked has nothing to do.
  virtual void CloseInput() {}
  // Writes all size bytes to standard output; false with error set when the
  // system refuses.
  virtual bool Write(const unsigned char* buffer, std::size_t size, IoCode& error) = 0;
  // Releases standard output at the normal end; false with error set when
  // output that the system accepted earlier is lost after all.
  virtual bool CloseOutput(IoCode& error) = 0;
  // Writes to standard error, unbuffered; failures are ignored, as there is
  // nowhere left to report them.
  virtual void WriteError(std::string_view bytes) = 0;
  // The running executable's file name without its folder.
  virtual std::string ProgramName() = 0;
  // The failure report, formed in the system's own character set (the one
  // the program's file name comes in), put into code page 866, the code page
  // of everything the program writes: Windows converts from its ANSI code
  // page; a host whose report is shown converted anyway may pass it as it is.
  virtual std::string SystemTextToConsole(std::string_view text) = 0;
};

// The host of the running process's real standard streams.
Host& SystemHost();

// Offset of a code address from the load address of the program image that
// holds it; stable from run to run of the same executable.
std::uint32_t ImageOffset(const void* address);

}  // namespace console
