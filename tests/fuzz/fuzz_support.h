// What the fuzz targets share: a broken expectation ends the run as a
// finding, and the failure report of a console dialogue is taken apart and
// checked against the fixed set of kind names and messages.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

// The program name the memory host reports.
inline constexpr std::string_view kProgramName = "program.exe";

// Ends the run with the reason on standard error; libFuzzer keeps the input
// that did it.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "finding: %s\n", what);
  std::abort();
}

inline void Expect(bool holds, const char* what) {
  if (!holds) Fail(what);
}

inline bool IsPrefix(std::string_view part, std::string_view whole) {
  return whole.substr(0, part.size()) == part;
}

namespace detail {

// Whether message is one that goes with kind in a report.
inline bool KindFits(std::string_view kind, std::string_view message) {
  if (kind == "ERangeError") return message == "Range check error";
  if (kind == "EOutOfMemory") return message == "Out of memory";
  if (kind != "EInOutError") return false;
  for (std::string_view own : {"File not found", "Invalid filename", "Too many open files",
                               "File access denied", "Read beyond end of file", "Disk full",
                               "Invalid numeric input"}) {
    if (message == own) return true;
  }
  // Any other code: "I/O error <decimal code>".
  constexpr std::string_view kOther = "I/O error ";
  if (message.substr(0, kOther.size()) != kOther) return false;
  const std::string_view code = message.substr(kOther.size());
  if (code.empty()) return false;
  for (char ch : code) {
    if (ch < '0' || ch > '9') return false;
  }
  return true;
}

}  // namespace detail

// The message of a failure report, which must read
//   Exception <kind> in module program.exe at <8 upper-case hex digits>.\r\n
//   <message>.\r\n
//   \r\n
// with a kind name and a message that belong together. Anything else is a
// finding.
inline std::string ReportMessage(std::string_view report) {
  constexpr std::string_view kHead = "Exception ";
  const std::string kModule = " in module " + std::string(kProgramName) + " at ";
  constexpr std::string_view kTail = ".\r\n\r\n";
  Expect(report.starts_with(kHead), "report does not start with 'Exception '");
  Expect(report.ends_with(kTail), "report does not end with '.', a line end and an empty line");
  std::string_view rest = report.substr(kHead.size());
  const std::size_t moduleAt = rest.find(kModule);
  Expect(moduleAt != std::string_view::npos, "report names no module");
  const std::string_view kind = rest.substr(0, moduleAt);
  rest.remove_prefix(moduleAt + kModule.size());
  Expect(rest.size() >= 11 + kTail.size(), "report too short for its location");
  for (char ch : rest.substr(0, 8)) {
    Expect((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F'), "report location is not hex");
  }
  Expect(rest.substr(8, 3) == ".\r\n", "report's first line does not end after the location");
  const std::string_view message = rest.substr(11, rest.size() - 11 - kTail.size());
  Expect(message.find_first_of("\r\n") == std::string_view::npos, "report has extra lines");
  Expect(detail::KindFits(kind, message), "report's kind name and message do not belong together");
  return std::string(message);
}

}  // namespace fuzz
