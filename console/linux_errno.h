// Linux's error numbers in the codes of the failure report, for the two hosts
// that meet them: the POSIX host has them from the kernel, and the web host
// from the launcher's Node, whose error.errno is the number of the system it
// runs on, Linux. They stand here by value, since the web host's <cerrno> is
// Emscripten's, which numbers its errors as WASI does (its ENOSPC is 51, its
// EPERM 63); the POSIX host checks that its own <cerrno> agrees with them.
#pragma once

#include "host.h"

namespace console::linux_errno {

inline constexpr int kEPERM = 1;
inline constexpr int kEACCES = 13;
inline constexpr int kENFILE = 23;
inline constexpr int kEMFILE = 24;
inline constexpr int kENOSPC = 28;
inline constexpr int kEDQUOT = 122;

// A refusal's error number in the codes of the failure report: those whose
// meaning matches a code with a message of its own take that code; all others
// are reported by their own number.
constexpr IoCode ReportCode(int number) {
  switch (number) {
    case kENOSPC:
    case kEDQUOT:
      return kDiskFull;
    case kEACCES:
    case kEPERM:
      return kAccessDenied;
    case kEMFILE:
    case kENFILE:
      return kTooManyOpenFiles;
    default:
      return {number, true};
  }
}

}  // namespace console::linux_errno
