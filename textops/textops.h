// The text operations of the textops window: pure functions on one line of
// Windows-1251 text. They keep no state, touch no window and never change
// their input; positions inside a text count from 1.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace textops {

// A number in the text that is not a valid 32-bit integer. what() is
// "'<candidate>' is not a valid integer value", the candidate as the text holds it.
class EConvertError : public std::runtime_error {
 public:
  explicit EConvertError(std::string_view candidate);
};

// The text without the lower-case Russian vowels а е и о у ы э ю я.
std::string RemoveVowels(std::string_view text);

// The words of the text in the order of their first appearance, each once and
// followed by one blank. The last character of the text closes it and is no
// part of any word; blanks and commas part the words and never reach the
// result. Repetitions are deleted by occurrence (CountWord, DeleteWord), so a
// longer word that contains a repeated word can lose a piece.
std::string RemoveRepeatedWords(std::string_view text);

// How many blank- or comma-delimited tokens of text equal word. A token ends
// at the first delimiter; a delimiter at the very end of the text closes the
// last token, and an empty text is one empty token.
int CountWord(std::string_view text, std::string_view word);

// Removes, count times (once when count is below 2), the leftmost occurrence
// of word in text together with the one character after it. The occurrence
// may lie inside a longer word; an empty word is never found. word may view
// text.
void DeleteWord(int count, std::string_view word, std::string& text);

// Called with each number the moment CollectNumbers reads it.
using NumberReceiver = std::function<void(std::int32_t)>;

// The numbers of the text: every token that begins with a digit, converted
// (decimal, or 0x/0X hexadecimal read as 32-bit two's complement). Each is
// handed to receiver as it is read (an empty receiver is allowed). There is
// no limit on how many. Throws EConvertError at the first bad candidate; the
// numbers before it have reached the receiver.
std::vector<std::int32_t> CollectNumbers(std::string_view text, const NumberReceiver& receiver);

}  // namespace textops
