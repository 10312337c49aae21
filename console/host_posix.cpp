// The host on Linux and other POSIX systems: file descriptors 0, 1 and 2.
#include "host.h"

#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>

#include "linux_errno.h"
#include "read_ahead.h"
#include "terminal_text.h"

namespace console {
namespace {

// The system's error numbers are the ones linux_errno.h maps; a system that
// numbers them otherwise needs a table of its own.
static_assert(EPERM == linux_errno::kEPERM && EACCES == linux_errno::kEACCES &&
              ENFILE == linux_errno::kENFILE && EMFILE == linux_errno::kEMFILE &&
              ENOSPC == linux_errno::kENOSPC && EDQUOT == linux_errno::kEDQUOT);

IoCode FromErrno(int number) { return linux_errno::ReportCode(number); }

// A standard stream left in non-blocking mode by another program sharing it
// answers EAGAIN; waiting until it is ready keeps the dialogue's semantics.
void WaitUntilReady(int fd, short events) {
  pollfd p{fd, events, 0};
  while (poll(&p, 1, -1) < 0 && errno == EINTR) {
  }
}

bool Retryable(int fd, short events) {
  if (errno == EINTR) return true;
  if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
  WaitUntilReady(fd, events);
  return true;
}

// One read of standard input: the count, 0 at its end, or -1 with errno set.
std::ptrdiff_t ReadInput(unsigned char* buffer, std::size_t size) {
  for (;;) {
    ssize_t got = read(STDIN_FILENO, buffer, size);
    if (got >= 0 || !Retryable(STDIN_FILENO, POLLIN)) return got;
  }
}

// Writes all bytes to fd; false with errno set when the system refuses.
bool WriteAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    ssize_t put = write(fd, bytes, size);
    if (put < 0) {
      if (Retryable(fd, POLLOUT)) continue;
      return false;
    }
    bytes += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

// The conversion of code page 866 text for fd when it is a terminal whose
// character set is another one; null when the bytes go out as they are.
std::unique_ptr<Recoder> TerminalRecoder(int fd) {
  if (!isatty(fd)) return nullptr;
  std::string charset = LocaleCharset();
  if (IsCodePage866(charset)) return nullptr;
  auto recoder = std::make_unique<Recoder>("CP866", charset);
  // A set the system cannot convert to is sent the bytes unchanged.
  return recoder->Ready() ? std::move(recoder) : nullptr;
}

class PosixHost final : public Host {
 public:
  PosixHost() {
    // A write to a pipe whose reader has gone must come back as an error that
    // the dialogue reports, not end the process by a signal.
    signal(SIGPIPE, SIG_IGN);
  }

  // A regular file is read ahead; a pipe or a terminal is read as it comes,
  // since what it holds later is not there yet.
  bool OpenInput() override {
    struct stat st;
    if (fstat(STDIN_FILENO, &st) != 0) return false;
    if (S_ISREG(st.st_mode)) {
      off_t offset = lseek(STDIN_FILENO, 0, SEEK_CUR);
      if (offset >= 0) readAhead_.Start(offset);
    }
    return true;
  }

  bool OpenOutput(StreamKind& kind) override {
    struct stat st;
    if (fstat(STDOUT_FILENO, &st) != 0) return false;
    output_.reset();
    if (S_ISCHR(st.st_mode)) {
      kind = StreamKind::Terminal;
      output_ = TerminalRecoder(STDOUT_FILENO);
    } else if (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode)) {
      kind = StreamKind::File;
    } else if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
      kind = StreamKind::Pipe;
    } else {
      kind = StreamKind::Unknown;
    }
    return true;
  }

  std::ptrdiff_t Read(unsigned char* buffer, std::size_t size, IoCode& error) override {
    if (readAhead_.active()) {
      std::ptrdiff_t got = readAhead_.Read(buffer, size, ReadInput);
      if (got >= 0) return got;
      // A refused block: from here on the requests go to the file one by
      // one, from where they stand, and meet the refusal where it lies.
      lseek(STDIN_FILENO, static_cast<off_t>(readAhead_.Offset()), SEEK_SET);
    }
    std::ptrdiff_t got = ReadInput(buffer, size);
    if (got < 0) error = FromErrno(errno);
    return got;
  }

  void CloseInput() override {
    if (readAhead_.active()) lseek(STDIN_FILENO, static_cast<off_t>(readAhead_.Offset()), SEEK_SET);
  }

  bool Write(const unsigned char* buffer, std::size_t size, IoCode& error) override {
    std::string_view bytes(reinterpret_cast<const char*>(buffer), size);
    std::string converted;
    if (output_) bytes = converted = output_->Convert(bytes);
    if (WriteAll(STDOUT_FILENO, bytes.data(), bytes.size())) return true;
    error = FromErrno(errno);
    return false;
  }

  bool CloseOutput(IoCode& error) override {
    if (close(STDOUT_FILENO) == 0 || errno == EINTR || errno == EBADF) return true;
    error = FromErrno(errno);
    return false;
  }

  void WriteError(std::string_view bytes) override {
    std::string converted;
    if (Error()) bytes = converted = error_->Convert(bytes);
    WriteAll(STDERR_FILENO, bytes.data(), bytes.size());
  }

  std::string ProgramName() override {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    std::string name = length > 0 ? std::string(path, static_cast<std::size_t>(length))
                                  : std::string(program_invocation_name);
    std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
  }

  // The report is ASCII but for the program's file name, which the file
  // system holds in the locale's character set. To a file or a pipe it goes
  // as it is. A terminal is sent code page 866 converted to its set, so for
  // one the name is first put into code page 866 (a letter that code page
  // lacks shows as '?').
  std::string SystemTextToConsole(std::string_view text) override {
    if (!Error()) return std::string(text);
    Recoder toOem(LocaleCharset().c_str(), "CP866");
    return toOem.Ready() ? toOem.Convert(text) : std::string(text);
  }

 private:
  // The conversion for standard error, looked up at the first report.
  Recoder* Error() {
    if (!errorLookedUp_) error_ = TerminalRecoder(STDERR_FILENO);
    errorLookedUp_ = true;
    return error_.get();
  }

  std::unique_ptr<Recoder> output_;
  std::unique_ptr<Recoder> error_;
  bool errorLookedUp_ = false;
  ReadAhead readAhead_;
};

}  // namespace

Host& SystemHost() {
  static PosixHost host;
  return host;
}

std::uint32_t ImageOffset(const void* address) {
  Dl_info info;
  if (dladdr(address, &info) == 0 || info.dli_fbase == nullptr) return 0;
  auto offset = reinterpret_cast<std::uintptr_t>(address) -
                reinterpret_cast<std::uintptr_t>(info.dli_fbase);
  return static_cast<std::uint32_t>(offset);
}

}  // namespace console
