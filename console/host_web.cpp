// The host in a web page or under Node (WebAssembly, Emscripten): the three
// standard streams are functions the page or the launcher gives the module
// (host_web.js; the contract is docs/console-module.md). The bytes pass
// unchanged both ways: the page decodes code page 866 itself, and a
// launcher's pipe or file takes the bytes as they are.
#include "host.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "linux_errno.h"
#include "read_ahead.h"

extern "C" {
// host_web.js. A read returns the count, 0 at the end of input, or -1 with
// the refusal's system error number in *error (0 when it gave none); so does
// a write, which takes all the bytes or none. A stream's kind is a
// WebStreamKind.
int labs_read(unsigned char* buffer, int size, int* error);
int labs_write(int fd, const unsigned char* buffer, int size, int* error);
int labs_stream_kind(int fd);
// Standard input as a file read by position, for reading it ahead: where the
// file stands now (-1 when the launcher cannot tell, or gives no reads by
// position), and one read at a position, which leaves the file where it
// stands; answered at once, never later.
double labs_input_offset();
int labs_read_at(unsigned char* buffer, int size, double position, int* error);
// Copies the program's name (ASCII) into buffer; returns its length.
int labs_program_name(char* buffer, int size);
}

namespace console {
namespace {

// The kinds of stream as they cross from host_web.js, whose labsStreamKinds
// gives the same numbers to the interface's names.
enum WebStreamKind : int {
  kTerminal = 0,
  kFile = 1,
  kPipe = 2,
  kOther = 3,   // open, but of no kind the channel knows
  kClosed = 4,  // not there at all
};

// A refusal's error number in the codes of the failure report, as the native
// program on Linux reports it (linux_errno.h); a refusal without a number (a
// page's) is an access denied.
IoCode FromSystem(int number) {
  return number == 0 ? kAccessDenied : linux_errno::ReportCode(number);
}

// One plain read of standard input: it moves the file's offset on.
std::ptrdiff_t ReadInput(unsigned char* buffer, std::size_t size, IoCode& error) {
  int number = 0;
  int got = labs_read(buffer, static_cast<int>(size), &number);
  if (got < 0) error = FromSystem(number);
  return got;
}

class WebHost final : public Host {
 public:
  // A regular file whose offset the launcher can tell is read ahead, by
  // position, in blocks (read_ahead.h): one call out of the module per block
  // instead of one per 128 bytes.
  bool OpenInput() override {
    int kind = labs_stream_kind(0);
    if (kind == kClosed) return false;
    if (kind == kFile) {
      double offset = labs_input_offset();
      if (offset >= 0) {
        start_ = blockEnd_ = static_cast<std::int64_t>(offset);
        readAhead_.Start(start_);
      }
    }
    return true;
  }

  bool OpenOutput(StreamKind& kind) override {
    switch (labs_stream_kind(1)) {
      case kTerminal: kind = StreamKind::Terminal; break;
      case kFile: kind = StreamKind::File; break;
      case kPipe: kind = StreamKind::Pipe; break;
      case kOther: kind = StreamKind::Unknown; break;
      default: return false;
    }
    holdOutput_ = kind == StreamKind::File;
    held_ = 0;
    return true;
  }

  std::ptrdiff_t Read(unsigned char* buffer, std::size_t size, IoCode& error) override {
    if (readAhead_.active()) {
      int number = 0;
      auto readBlock = [&](unsigned char* destination, std::size_t capacity) -> std::ptrdiff_t {
        int got = labs_read_at(destination, static_cast<int>(capacity),
                               static_cast<double>(blockEnd_), &number);
        if (got > 0) blockEnd_ += got;
        return got;
      };
      std::ptrdiff_t got = readAhead_.Read(buffer, size, readBlock);
      if (got >= 0) return got;
      // A refused block: from here on the requests go to the file one by
      // one, from where they would stand, and meet the refusal where it lies.
      if (!MoveInputTo(readAhead_.Offset(), error)) return -1;
    }
    return ReadInput(buffer, size, error);
  }

  // The blocks were read by position, which left the file's offset where the
  // program found it: plain reads of the bytes handed out move it on.
  void CloseInput() override {
    if (!readAhead_.active()) return;
    IoCode ignored;
    MoveInputTo(readAhead_.Offset(), ignored);
  }

  // A file is written in large pieces: the 128-byte write-outs of a long
  // output, each a call out of the module and a system call, cost the web
  // program most of its time. Nobody waits at a file for a prompt; what the
  // file holds in the end, and what a refusal leaves in it, are the same.
  bool Write(const unsigned char* buffer, std::size_t size, IoCode& error) override {
    if (!holdOutput_) return WriteOut(1, buffer, size, error);
    if (held_ + size > kHeldSize && !FlushHeld(error)) return false;
    if (size > kHeldSize) return WriteOut(1, buffer, size, error);
    std::memcpy(heldBytes_ + held_, buffer, size);
    held_ += size;
    return true;
  }

  // The last held piece goes out here; its refusal is the normal end's.
  bool CloseOutput(IoCode& error) override { return FlushHeld(error); }

  // Standard output's held bytes first: standard error may be the same file,
  // and the report follows what the program wrote before it.
  void WriteError(std::string_view bytes) override {
    IoCode ignored;
    FlushHeld(ignored);
    WriteOut(2, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), ignored);
  }

  std::string ProgramName() override {
    char name[64];
    int length = labs_program_name(name, sizeof name);
    return std::string(name, static_cast<std::size_t>(length));
  }

  // The name is ASCII: the report is code page 866 as it is.
  std::string SystemTextToConsole(std::string_view text) override { return std::string(text); }

 private:
  static constexpr std::size_t kHeldSize = 64 * 1024;

  static bool WriteOut(int fd, const unsigned char* bytes, std::size_t size, IoCode& error) {
    int number = 0;
    if (labs_write(fd, bytes, static_cast<int>(size), &number) >= 0) return true;
    error = FromSystem(number);
    return false;
  }

  bool FlushHeld(IoCode& error) {
    std::size_t count = held_;
    held_ = 0;
    return count == 0 || WriteOut(1, heldBytes_, count, error);
  }

  // Moves the file's offset from where the program found it to offset by
  // plain reads, discarding what they give: at the end of a long input that
  // is all of it again, in reads of a read-ahead block each (the host's read
  // is a call out of the module, and under Node a system call, per read).
  bool MoveInputTo(std::int64_t offset, IoCode& error) {
    static unsigned char scratch[ReadAhead::kBlockSize];
    while (start_ < offset) {
      std::int64_t left = offset - start_;
      std::ptrdiff_t got = ReadInput(
          scratch, left < static_cast<std::int64_t>(sizeof scratch) ? static_cast<std::size_t>(left)
                                                                   : sizeof scratch,
          error);
      if (got <= 0) return got == 0;
      start_ += got;
    }
    return true;
  }

  ReadAhead readAhead_;
  std::int64_t start_ = 0;     // where the file's own offset stands
  std::int64_t blockEnd_ = 0;  // where the next block is read
  bool holdOutput_ = false;
  std::size_t held_ = 0;
  unsigned char heldBytes_[kHeldSize];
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
