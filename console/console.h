// The console dialogue vocabulary every console program is told in: message
// texts recoded for the console, write steps over a buffered output channel,
// integer and line reads over a buffered input channel, array sizing, and the
// program frame that ends a program normally or with the failure report.
//
// Message texts are Windows-1251 bytes; the console is written in code page
// 866 with CR LF line ends. Every step ends with the input/output check: the
// first failure ends the program through the frame with exit status 1.
#pragma once

#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "host.h"
#include "integer_token.h"

namespace console {

// The Windows-1251 message text recoded to code page 866 (the letters А to я;
// every other byte stays). The argument is not changed.
std::string ConsoleText(std::string_view text);

// --- write steps ---------------------------------------------------------

// One item of a write step: a message text (recoded; ASCII passes unchanged)
// or an integer in decimal with nothing around it.
void Append(std::string_view text);
void Append(Integer value);
// Closes a write step: a line end when asked, the flush on a terminal, the check.
void EndStep(bool lineEnd);

// A write step of the items, without a line end.
template <class... Items>
void Write(const Items&... items) {
  (Append(items), ...);
  EndStep(false);
}

// A write step of the items followed by a line end.
template <class... Items>
void MessageLine(const Items&... items) {
  (Append(items), ...);
  EndStep(true);
}

// A message text with no line end; on a terminal it stands on the screen
// while the program waits for the answer.
void Prompt(std::string_view text);
void LineEnd();  // MessageLine() with no items
// Each value, then one blank, each pair its own step; no line end.
void ValueList(const Integer* values, Integer count);
inline void ValueList(const std::vector<Integer>& values, Integer count) {
  ValueList(values.data(), count);
}

// --- read steps ----------------------------------------------------------

// Reads one integer token (0 at end of input); an invalid token is the input
// failure. Whatever follows the token stays unread.
Integer ReadInteger();
// Discards the rest of the current input line, its line end included.
void ReadLine();
// An integer and then the rest of its line, as one step: the line is
// discarded before an invalid token is reported.
Integer ReadIntegerLine();
// The program's last steps: count reads of a line.
void ClosingPause(int count);

// --- array sizing --------------------------------------------------------

// Thrown by array sizing, caught by the program frame only.
[[noreturn]] void RaiseRangeFailure();
[[noreturn]] void RaiseOutOfMemory();

// Largest length array sizing accepts: 4-byte elements up to 2147483647 bytes.
inline constexpr Integer kMaxArrayLength = 536870911;

// Sizes a growable array to length elements: earlier elements keep their
// values, new ones are zero (empty rows), length 0 releases the storage. A
// negative length or one above kMaxArrayLength is the range failure; storage
// the system cannot provide is the out-of-memory failure.
template <class T>
void SizeArray(std::vector<T>& array, Integer length) {
  if (length < 0 || length > kMaxArrayLength) RaiseRangeFailure();
  if (length == 0) {
    std::vector<T>().swap(array);
    return;
  }
  try {
    array.resize(static_cast<std::size_t>(length));
  } catch (const std::bad_alloc&) {
    RaiseOutOfMemory();
  }
}

// --- the program frame ---------------------------------------------------

// Runs a console program's dialogue over host and returns its exit status: 0
// after the normal end, 1 after the failure report on standard error.
int RunDialogue(Host& host, const std::function<void()>& dialogue);

// The main routine of a console program: the dialogue over the process's own
// standard streams.
inline int RunConsoleProgram(void (*dialogue)()) { return RunDialogue(SystemHost(), dialogue); }

}  // namespace console
