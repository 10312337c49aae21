// The two channels under the vocabulary, the input/output check, the failure
// report and the program frame. The recoding of message texts and the rules of
// an integer token have their own files (console_text.*, integer_token.*).
#include "console.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "console_text.h"

#if defined(_MSC_VER)
#include <intrin.h>
#define CONSOLE_NOINLINE __declspec(noinline)
#define CONSOLE_CALLER() _ReturnAddress()
#else
#define CONSOLE_NOINLINE [[gnu::noinline]]
#define CONSOLE_CALLER() __builtin_return_address(0)
#endif

namespace console {
namespace {

constexpr std::size_t kBufferSize = 128;
// Ctrl+Z: the end of input wherever it stands. It is never consumed, and an
// exhausted input is marked by one in the buffer, so that every later read
// meets the end again.
constexpr unsigned char kEndOfInput = 0x1A;
constexpr int kAtEnd = -1;
// The longest token read an integer collects; a longer run of bytes is
// taken as several tokens.
constexpr std::size_t kTokenSize = 32;

constexpr IoCode kInputUnavailable{104, false};
constexpr IoCode kOutputUnavailable{105, false};
constexpr IoCode kInvalidNumber{106, false};

enum class FailureKind { InOut, Range, OutOfMemory };

// A failure on its way from where it was detected to the program frame.
struct Failure {
  FailureKind kind;
  IoCode io;
  const void* where;
};

struct OutputChannel {
  bool open = false;
  bool flushAtStepEnd = false;
  unsigned char buffer[kBufferSize];
  std::size_t count = 0;
};

struct InputChannel {
  bool open = false;
  unsigned char buffer[kBufferSize];
  std::size_t position = 0;
  std::size_t end = 0;
};

// The state of one running dialogue: the two channels and the pending error
// code that the check at the end of every step examines.
struct Channels {
  Host* host;
  OutputChannel out;
  InputChannel in;
  IoCode pending;
};

Channels* active = nullptr;

// --- output channel ------------------------------------------------------

bool OpenOutput(Channels& c) {
  StreamKind kind = StreamKind::Unknown;
  if (!c.host->OpenOutput(kind) || kind == StreamKind::Unknown) {
    c.pending = kOutputUnavailable;
    return false;
  }
  c.out.open = true;
  c.out.flushAtStepEnd = kind == StreamKind::Terminal;
  return true;
}

// Writes the buffered bytes out. A refused write is recorded for the check,
// and the bytes are dropped all the same.
void Flush(Channels& c) {
  if (c.out.count == 0) return;
  IoCode error;
  if (!c.host->Write(c.out.buffer, c.out.count, error)) c.pending = error;
  c.out.count = 0;
}

// Appends bytes to the buffer, recoded by convert; a buffer that fills up
// is written out at once.
template <class Convert>
void PutBytes(Channels& c, const unsigned char* bytes, std::size_t size, Convert convert) {
  if (!c.out.open && !OpenOutput(c)) return;
  while (size > 0) {
    std::size_t part = std::min(size, kBufferSize - c.out.count);
    std::transform(bytes, bytes + part, c.out.buffer + c.out.count, convert);
    c.out.count += part;
    bytes += part;
    size -= part;
    if (c.out.count == kBufferSize) Flush(c);
  }
}

void PutBytes(Channels& c, const unsigned char* bytes, std::size_t size) {
  PutBytes(c, bytes, size, [](unsigned char byte) { return byte; });
}

// --- input channel -------------------------------------------------------

void MarkEndOfInput(InputChannel& in) {
  in.buffer[0] = kEndOfInput;
  in.position = 0;
  in.end = 1;
}

void Refill(Channels& c) {
  if (!c.in.open) {
    c.in.open = true;
    if (!c.host->OpenInput()) {
      c.pending = kInputUnavailable;
      MarkEndOfInput(c.in);
      return;
    }
  }
  IoCode error;
  std::ptrdiff_t got = c.host->Read(c.in.buffer, kBufferSize, error);
  if (got < 0) c.pending = error;
  if (got <= 0) {
    MarkEndOfInput(c.in);
    return;
  }
  c.in.position = 0;
  c.in.end = static_cast<std::size_t>(got);
}

// The next input byte without taking it, or kAtEnd at the end of input.
int Peek(Channels& c) {
  if (c.in.position == c.in.end) Refill(c);
  unsigned char byte = c.in.buffer[c.in.position];
  return byte == kEndOfInput ? kAtEnd : byte;
}

void Take(Channels& c) { ++c.in.position; }

bool IsBlank(int byte) { return byte >= 0 && byte <= 0x20; }

// The bytes of a token that runs on past the end of the buffer, up to
// kTokenSize, gathered across refills.
std::string_view CollectToken(Channels& c, char (&token)[kTokenSize]) {
  std::size_t length = 0;
  for (int byte; length < kTokenSize && (byte = Peek(c)) > 0x20; Take(c)) {
    token[length++] = static_cast<char>(byte);
  }
  return std::string_view(token, length);
}

// Skips the blanks and takes the token after them where both lie in the
// buffer as it stands: the token ends inside it (at a blank, the end mark or
// its 32nd byte). Where the buffer runs out first, or the end mark comes
// before any token, it takes nothing and leaves the position as it stands,
// for the caller to go the long way. It never calls the host: in the web
// build a function that may reach the host's read is instrumented so that
// it can be suspended and resumed there (Asyncify), which costs every call
// of it; the step that serves nearly every integer is kept free of that.
CONSOLE_NOINLINE Integer ScanBuffered(Channels& c) {
  InputChannel& in = c.in;
  std::size_t at = in.position;
  while (at < in.end && in.buffer[at] != kEndOfInput && IsBlank(in.buffer[at])) ++at;
  const char* start = reinterpret_cast<const char*>(in.buffer + at);
  const std::size_t room = std::min(in.end - at, kTokenSize);
  std::size_t length = 0;
  while (length < room && static_cast<unsigned char>(start[length]) > 0x20) ++length;
  if (length == 0 || (length == room && length < kTokenSize)) return 0;
  in.position = at + length;
  Integer value = 0;
  if (!ParseInteger(std::string_view(start, length), value)) c.pending = kInvalidNumber;
  return value;
}

// The long way: the blanks up to the token across refills, the token
// gathered across them where it runs on past the end of the buffer.
CONSOLE_NOINLINE Integer ScanRefilling(Channels& c) {
  while (IsBlank(Peek(c))) Take(c);
  const std::size_t at = c.in.position;
  Integer value = ScanBuffered(c);
  if (c.in.position != at) return value;
  char copy[kTokenSize];
  std::string_view token = CollectToken(c, copy);
  if (token.empty()) return 0;  // end of input before any token
  if (!ParseInteger(token, value)) c.pending = kInvalidNumber;
  return value;
}

Integer ScanInteger(Channels& c) {
  const std::size_t at = c.in.position;
  Integer value = ScanBuffered(c);
  return c.in.position != at ? value : ScanRefilling(c);
}

void SkipLine(Channels& c) {
  for (int byte; (byte = Peek(c)) != kAtEnd;) {
    Take(c);
    if (byte == '\n') return;
  }
}

// --- the input/output check ----------------------------------------------

// The failure of the input/output check. The place it reports is the step
// that called it.
[[noreturn]] CONSOLE_NOINLINE void FailCheck(Channels& c) {
  IoCode code = c.pending;
  c.pending = {};
  throw Failure{FailureKind::InOut, code, CONSOLE_CALLER()};
}

// The input/output check that closes every step; a test of the pending code
// at each step's end, inline, since it is made for every value.
inline void Check(Channels& c) {
  if (c.pending.code != 0) FailCheck(c);
}

// --- the failure report --------------------------------------------------

std::string IoMessage(IoCode io) {
  if (!io.hostNumber) {
    switch (io.code) {
      case kFileNotFound.code: return "File not found";
      case kInvalidFilename.code: return "Invalid filename";
      case kTooManyOpenFiles.code: return "Too many open files";
      case kAccessDenied.code: return "File access denied";
      case 100: return "Read beyond end of file";
      case kDiskFull.code: return "Disk full";
      case 106: return "Invalid numeric input";
    }
  }
  return "I/O error " + std::to_string(io.code);
}

const char* KindName(FailureKind kind) {
  switch (kind) {
    case FailureKind::Range: return "ERangeError";
    case FailureKind::OutOfMemory: return "EOutOfMemory";
    case FailureKind::InOut: break;
  }
  return "EInOutError";
}

std::string Message(const Failure& f) {
  switch (f.kind) {
    case FailureKind::Range: return "Range check error";
    case FailureKind::OutOfMemory: return "Out of memory";
    case FailureKind::InOut: break;
  }
  return IoMessage(f.io);
}

std::string Hex8(std::uint32_t value) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text(8, '0');
  for (int i = 7; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = digits[value & 0xF];
  return text;
}

// Output already buffered goes out first; then the two report lines and an
// empty line on standard error.
void Report(Channels& c, const Failure& f) {
  if (c.out.open) Flush(c);
  std::string message = Message(f);
  std::string text = "Exception " + std::string(KindName(f.kind)) + " in module " +
                     c.host->ProgramName() + " at " + Hex8(ImageOffset(f.where)) + ".\r\n" +
                     message + (message.empty() || message.back() == '.' ? "" : ".") + "\r\n";
  c.host->WriteError(c.host->SystemTextToConsole(text));
  c.host->WriteError("\r\n");
}

// --- the ends of a dialogue ----------------------------------------------

void NormalEnd(Channels& c) {
  if (!c.out.open) return;
  Flush(c);
  Check(c);
  IoCode error;
  if (!c.host->CloseOutput(error)) c.pending = error;
  Check(c);
}

Channels& Active() { return *active; }

// The longest integer in decimal: a minus sign and ten digits.
constexpr std::size_t kDecimalSize = 11;

// Writes value in decimal so that it ends at end; returns where it starts.
unsigned char* Decimal(Integer value, unsigned char* end) {
  unsigned char* start = end;
  // The magnitude in unsigned arithmetic, so that -2147483648 is written in full.
  std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value)
                                      : static_cast<std::uint32_t>(value);
  do {
    *--start = static_cast<unsigned char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--start = '-';
  return start;
}

// The steps of a value list, each a value and its blank, put into the buffer
// as long as they leave room in it (a full buffer is written out at once) and
// no step's end has a write-out or a failure to report; returns how many it
// put. Like ScanBuffered it never calls the host, so that in the web build
// the steps that make up nearly all of a long list are not instrumented for
// a suspension that cannot come.
CONSOLE_NOINLINE Integer BufferValues(Channels& c, const Integer* values, Integer count) {
  OutputChannel& out = c.out;
  if (!out.open || out.flushAtStepEnd || c.pending.code != 0) return 0;
  Integer done = 0;
  for (; done < count; ++done) {
    unsigned char text[kDecimalSize + 1];
    unsigned char* end = text + sizeof text;
    end[-1] = ' ';
    unsigned char* start = Decimal(values[done], end - 1);
    const auto size = static_cast<std::size_t>(end - start);
    if (out.count + size >= kBufferSize) break;
    std::memcpy(out.buffer + out.count, start, size);
    out.count += size;
  }
  return done;
}

}  // namespace

// --- the vocabulary ------------------------------------------------------

void Append(std::string_view text) {
  PutBytes(Active(), reinterpret_cast<const unsigned char*>(text.data()), text.size(),
           [](unsigned char byte) { return ToConsole(byte); });
}

void Append(Integer value) {
  unsigned char text[kDecimalSize];
  unsigned char* end = text + sizeof text;
  unsigned char* start = Decimal(value, end);
  PutBytes(Active(), start, static_cast<std::size_t>(end - start));
}

void EndStep(bool lineEnd) {
  Channels& c = Active();
  if (lineEnd) {
    static const unsigned char kLineEnd[] = {'\r', '\n'};
    PutBytes(c, kLineEnd, sizeof kLineEnd);
  }
  if (c.out.open && c.out.flushAtStepEnd) Flush(c);
  Check(c);
}

void Prompt(std::string_view text) { Write(text); }

void LineEnd() { EndStep(true); }

void ValueList(const Integer* values, Integer count) {
  for (Integer i = 0; i < count;) {
    i += BufferValues(Active(), values + i, count - i);
    if (i < count) Write(values[i++], " ");
  }
}

Integer ReadInteger() {
  Integer value = ScanInteger(Active());
  Check(Active());
  return value;
}

void ReadLine() {
  SkipLine(Active());
  Check(Active());
}

Integer ReadIntegerLine() {
  Integer value = ScanInteger(Active());
  SkipLine(Active());
  Check(Active());
  return value;
}

void ClosingPause(int count) {
  for (int i = 0; i < count; ++i) ReadLine();
}

CONSOLE_NOINLINE void RaiseRangeFailure() {
  throw Failure{FailureKind::Range, {}, CONSOLE_CALLER()};
}

CONSOLE_NOINLINE void RaiseOutOfMemory() {
  throw Failure{FailureKind::OutOfMemory, {}, CONSOLE_CALLER()};
}

int RunDialogue(Host& host, const std::function<void()>& dialogue) {
  Channels channels{&host, {}, {}, {}};
  active = &channels;
  int status = 0;
  try {
    dialogue();
    NormalEnd(channels);
  } catch (const Failure& failure) {
    Report(channels, failure);
    status = 1;
  } catch (const std::bad_alloc&) {
    Report(channels, Failure{FailureKind::OutOfMemory, {}, nullptr});
    status = 1;
  }
  // Standard input is released whichever way the program ended, so that a
  // file it was read from stands where the channel's reads left it.
  if (channels.in.open) host.CloseInput();
  active = nullptr;
  return status;
}

}  // namespace console
