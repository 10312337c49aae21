// The host in a web page or under Node (WebAssembly, Emscripten): the three
// standard streams are functions the page or the launcher gives the module
// (host_web.js). The bytes pass unchanged both ways: the page decodes code
// page 866 itself, and a launcher's pipe or file takes the bytes as they are.
#include "host.h"

#include <cstddef>
#include <string>

extern "C" {
// host_web.js. A read returns the count, 0 at the end of input, or -1 with
// the refusal's system error number in *error (0 when it gave none); so does
// a write, which takes all the bytes or none. A stream's kind is 0 terminal,
// 1 file, 2 pipe, 3 none.
int labs_read(unsigned char* buffer, int size, int* error);
int labs_write(int fd, const unsigned char* buffer, int size, int* error);
int labs_stream_kind(int fd);
// Copies the program's name (ASCII) into buffer; returns its length.
int labs_program_name(char* buffer, int size);
}

namespace console {
namespace {

// The system error numbers of a refusal in the codes of the failure report,
// as the POSIX host reads them; a refusal without a number (a page's) is an
// access denied.
IoCode FromSystem(int number) {
  switch (number) {
    case 0:
    case 1:   // EPERM
    case 13:  // EACCES
      return {5, false};
    case 28:   // ENOSPC
    case 122:  // EDQUOT
      return {101, false};
    case 23:  // ENFILE
    case 24:  // EMFILE
      return {4, false};
    default:
      return {number, true};
  }
}

class WebHost final : public Host {
 public:
  bool OpenInput() override { return labs_stream_kind(0) != 3; }

  bool OpenOutput(StreamKind& kind) override {
    switch (labs_stream_kind(1)) {
      case 0: kind = StreamKind::Terminal; return true;
      case 1: kind = StreamKind::File; return true;
      case 2: kind = StreamKind::Pipe; return true;
      default: return false;
    }
  }

  std::ptrdiff_t Read(unsigned char* buffer, std::size_t size, IoCode& error) override {
    int number = 0;
    int got = labs_read(buffer, static_cast<int>(size), &number);
    if (got < 0) error = FromSystem(number);
    return got;
  }

  bool Write(const unsigned char* buffer, std::size_t size, IoCode& error) override {
    int number = 0;
    if (labs_write(1, buffer, static_cast<int>(size), &number) >= 0) return true;
    error = FromSystem(number);
    return false;
  }

  // Output goes out at every write; nothing is held back to be lost later.
  bool CloseOutput(IoCode&) override { return true; }

  void WriteError(std::string_view bytes) override {
    int number = 0;
    labs_write(2, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<int>(bytes.size()), &number);
  }

  std::string ProgramName() override {
    char name[64];
    int length = labs_program_name(name, sizeof name);
    return std::string(name, static_cast<std::size_t>(length));
  }

  // The name is ASCII: the report is code page 866 as it is.
  std::string AnsiToOem(std::string_view text) override { return std::string(text); }
};

}  // namespace

Host& SystemHost() {
  static WebHost host;
  return host;
}

// A return address in WebAssembly is the code's byte offset in the module's
// binary (Emscripten's offset converter): the same in every run of one build.
std::uint32_t ImageOffset(const void* address) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address));
}

}  // namespace console
