/*
 * Builds a recoded copy of a text, equal in length to the original.
 */
#include "console_text.h"

#include "console.h"

namespace console {

std::string ConsoleText(std::string_view text) {
  std::string result(text.size(), '\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    // For example, byte F0 becomes E0.
    result[i] = static_cast<char>(ToConsole(static_cast<unsigned char>(text[i])));
  }
  return result;
}

}  // namespace console
