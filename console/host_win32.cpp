// The host on Windows: the process's standard handles, read and written as
// raw bytes (no C runtime and so no text mode: CR LF and Ctrl+Z pass as they
// are, and the layer above gives them their meaning). A console is the one
// exception on the way out: it is written in UTF-16, so that the Russian
// shows whatever code page the console has.
#include "host.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <string>

#include "read_ahead.h"

namespace console {
namespace {

// The system's error numbers in the codes of the failure report: those whose
// meaning matches a code with a message of its own take that code; all others
// are reported by their own number.
IoCode FromLastError(DWORD number) {
  switch (number) {
    case ERROR_FILE_NOT_FOUND:
      return kFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return kInvalidFilename;
    case ERROR_TOO_MANY_OPEN_FILES:
      return kTooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
      return kAccessDenied;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
      return kDiskFull;
    default:
      return {static_cast<int>(number), true};
  }
}

// A standard handle that is there at all: GetStdHandle gives NULL when the
// process was started without one, and GetFileType fails on a handle that
// has been closed.
HANDLE StandardHandle(DWORD which, DWORD& type) {
  HANDLE handle = GetStdHandle(which);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return nullptr;
  SetLastError(NO_ERROR);
  type = GetFileType(handle);
  if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) return nullptr;
  return handle;
}

// Writes all bytes to handle; false with the system's error when it refuses.
bool WriteAll(HANDLE handle, const unsigned char* bytes, std::size_t size, DWORD& error) {
  while (size > 0) {
    DWORD part = static_cast<DWORD>(std::min<std::size_t>(size, INT_MAX));
    DWORD put = 0;
    if (!WriteFile(handle, bytes, part, &put, nullptr)) {
      error = GetLastError();
      return false;
    }
    // A pipe left in non-blocking mode by another program sharing it takes
    // nothing while it is full; waiting for its reader keeps the dialogue's
    // semantics.
    if (put == 0) Sleep(1);
    bytes += put;
    size -= put;
  }
  return true;
}

// One read of standard input: the count, 0 at its end, or -1 with the
// system's error.
std::ptrdiff_t ReadInput(HANDLE input, unsigned char* buffer, std::size_t size, DWORD& error) {
  DWORD got = 0;
  DWORD part = static_cast<DWORD>(std::min<std::size_t>(size, INT_MAX));
  if (ReadFile(input, buffer, part, &got, nullptr)) return got;
  error = GetLastError();
  // The writer of a pipe has gone, or a file has no more: both are the end
  // of input, not a refused read.
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
  return -1;
}

// Whether handle is a console, which shows text rather than storing bytes.
bool IsConsole(HANDLE handle) {
  DWORD mode;
  return GetConsoleMode(handle, &mode) != 0;
}

// Writes bytes in codePage to a console as the characters they stand for;
// false with the system's error when it refuses. A code page the system
// cannot convert from leaves the bytes to go out as they are.
bool WriteConsoleText(HANDLE console, const unsigned char* bytes, std::size_t size,
                      UINT codePage, DWORD& error) {
  if (size == 0) return true;
  auto text = reinterpret_cast<const char*>(bytes);
  int length = static_cast<int>(std::min<std::size_t>(size, INT_MAX));
  int wide = MultiByteToWideChar(codePage, 0, text, length, nullptr, 0);
  if (wide == 0) return WriteAll(console, bytes, size, error);
  std::wstring characters(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(codePage, 0, text, length, characters.data(), wide);
  const wchar_t* next = characters.data();
  DWORD left = static_cast<DWORD>(wide);
  while (left > 0) {
    DWORD put = 0;
    if (!WriteConsoleW(console, next, left, &put, nullptr)) {
      error = GetLastError();
      return false;
    }
    next += put;
    left -= put;
  }
  return true;
}

// The code page of everything the dialogue writes to standard output.
constexpr UINT kDialogueCodePage = 866;

class Win32Host final : public Host {
 public:
  // A disk file is read ahead; a pipe or a console is read as it comes,
  // since what it holds later is not there yet.
  bool OpenInput() override {
    DWORD type;
    input_ = StandardHandle(STD_INPUT_HANDLE, type);
    LARGE_INTEGER offset;
    if (input_ != nullptr && type == FILE_TYPE_DISK &&
        SetFilePointerEx(input_, LARGE_INTEGER{}, &offset, FILE_CURRENT)) {
      readAhead_.Start(offset.QuadPart);
    }
    return input_ != nullptr;
  }

  bool OpenOutput(StreamKind& kind) override {
    DWORD type;
    output_ = StandardHandle(STD_OUTPUT_HANDLE, type);
    if (output_ == nullptr) return false;
    outputIsConsole_ = type == FILE_TYPE_CHAR && IsConsole(output_);
    switch (type) {
      case FILE_TYPE_CHAR: kind = StreamKind::Terminal; break;
      case FILE_TYPE_DISK: kind = StreamKind::File; break;
      case FILE_TYPE_PIPE: kind = StreamKind::Pipe; break;
      default: kind = StreamKind::Unknown; break;
    }
    return true;
  }

  std::ptrdiff_t Read(unsigned char* buffer, std::size_t size, IoCode& error) override {
    DWORD number = 0;
    auto readInput = [&](unsigned char* to, std::size_t capacity) {
      return ReadInput(input_, to, capacity, number);
    };
    if (readAhead_.active()) {
      std::ptrdiff_t got = readAhead_.Read(buffer, size, readInput);
      if (got >= 0) return got;
      // A refused block: from here on the requests go to the file one by
      // one, from where they stand, and meet the refusal where it lies.
      SeekInput();
    }
    std::ptrdiff_t got = readInput(buffer, size);
    if (got < 0) error = FromLastError(number);
    return got;
  }

  void CloseInput() override {
    if (readAhead_.active()) SeekInput();
  }

  bool Write(const unsigned char* buffer, std::size_t size, IoCode& error) override {
    DWORD number = 0;
    bool written = outputIsConsole_
                       ? WriteConsoleText(output_, buffer, size, kDialogueCodePage, number)
                       : WriteAll(output_, buffer, size, number);
    if (written) return true;
    error = FromLastError(number);
    return false;
  }

  // WriteFile has handed every byte to the system, which refuses at the write
  // itself whatever it cannot take (a full disk included); closing the handle
  // could lose nothing more, and the process's end releases it.
  bool CloseOutput(IoCode&) override { return true; }

  void WriteError(std::string_view bytes) override {
    DWORD type;
    HANDLE handle = StandardHandle(STD_ERROR_HANDLE, type);
    if (handle == nullptr) return;
    DWORD ignored;
    auto data = reinterpret_cast<const unsigned char*>(bytes.data());
    // The report comes converted to the OEM code page (SystemTextToConsole).
    if (IsConsole(handle)) {
      WriteConsoleText(handle, data, bytes.size(), CP_OEMCP, ignored);
    } else {
      WriteAll(handle, data, bytes.size(), ignored);
    }
  }

  // The path comes in the ANSI code page, as the report is written before its
  // conversion to OEM.
  std::string ProgramName() override {
    std::string path(MAX_PATH, '\0');
    for (;;) {
      DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
      if (length == 0) return std::string();
      if (length < path.size()) {
        path.resize(length);
        break;
      }
      path.resize(path.size() * 2);  // the path was cut short
    }
    std::size_t backslash = path.rfind('\\');
    return backslash == std::string::npos ? path : path.substr(backslash + 1);
  }

  // The ANSI code page to the OEM one: Windows' own conversion (the Win32
  // AnsiToOem of old).
  std::string SystemTextToConsole(std::string_view text) override {
    std::string oem(text);
    if (!oem.empty()) CharToOemBuffA(oem.data(), oem.data(), static_cast<DWORD>(oem.size()));
    return oem;
  }

 private:
  void SeekInput() {
    LARGE_INTEGER offset;
    offset.QuadPart = readAhead_.Offset();
    SetFilePointerEx(input_, offset, nullptr, FILE_BEGIN);
  }

  HANDLE input_ = nullptr;
  ReadAhead readAhead_;
  HANDLE output_ = nullptr;
  bool outputIsConsole_ = false;
};

}  // namespace

Host& SystemHost() {
  static Win32Host host;
  return host;
}

std::uint32_t ImageOffset(const void* address) {
  HMODULE module = nullptr;
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                              GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCSTR>(address), &module)) {
    return 0;
  }
  auto offset = reinterpret_cast<std::uintptr_t>(address) -
                reinterpret_cast<std::uintptr_t>(module);
  return static_cast<std::uint32_t>(offset);
}

}  // namespace console
