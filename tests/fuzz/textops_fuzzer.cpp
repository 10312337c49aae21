// Every text operation on arbitrary bytes, each against a plain reading of
// its steps written out here: tokens are cut off the front of a copy one by
// one, occurrences are searched and erased one at a time.
//
// The first three bytes of a fuzz input choose the arguments of CountWord and
// DeleteWord; the rest is the text:
//   byte 0: DeleteWord's count, as a signed byte;
//   byte 1: the word's length, 0 to 15;
//   byte 2: where the word starts in the text, modulo the text's length.
// The word is so a piece of the text, often a whole or part of one of its
// words, and DeleteWord is given it as a view into the very text it changes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "textops.h"

namespace {

using fuzz::Expect;

bool IsDelimiter(char ch) { return ch == ' ' || ch == ','; }

// Takes the token off the front of text: the bytes before the first
// delimiter, and that delimiter.
std::string TakeToken(std::string& text) {
  std::size_t end = 0;
  while (end < text.size() && !IsDelimiter(text[end])) ++end;
  std::string token = text.substr(0, end);
  text.erase(0, end < text.size() ? end + 1 : end);
  return token;
}

std::string PlainRemoveVowels(std::string_view text) {
  const std::string_view vowels = "\xE0\xE5\xE8\xEE\xF3\xFB\xFD\xFE\xFF";
  std::string result;
  for (char ch : text) {
    if (vowels.find(ch) == std::string_view::npos) result += ch;
  }
  return result;
}

int PlainCountWord(std::string text, std::string_view word) {
  int count = 0;
  do {
    if (TakeToken(text) == word) ++count;
  } while (!text.empty());
  return count;
}

void PlainDeleteWord(int count, const std::string& word, std::string& text) {
  for (int pass = 0; pass < (count < 2 ? 1 : count); ++pass) {
    const std::size_t at = word.empty() ? std::string::npos : text.find(word);
    if (at != std::string::npos) text.erase(at, word.size() + 1);
  }
}

// A pass whose current word is empty takes the empty token off and adds
// nothing, as the operation does.
std::string PlainRemoveRepeatedWords(std::string_view text) {
  std::string work(text.substr(0, text.size() < 2 ? 0 : text.size() - 1));
  work += "  ";
  std::string result;
  while (work.size() > 1) {
    std::string rest = work;
    const std::string word = TakeToken(rest);
    if (word.empty()) {
      work = rest;
      continue;
    }
    const int n = PlainCountWord(work, word);
    result += word + " ";
    PlainDeleteWord(n, word, work);
  }
  return result;
}

bool PlainConvert(std::string candidate, std::int32_t& value) {
  bool hex = candidate.size() >= 2 && candidate[0] == '0' &&
             (candidate[1] == 'x' || candidate[1] == 'X');
  std::string digits = hex ? candidate.substr(2) : candidate;
  if (digits.empty()) return false;
  const std::string allowed = hex ? "0123456789ABCDEFabcdef" : "0123456789";
  if (digits.find_first_not_of(allowed) != std::string::npos) return false;
  digits.erase(0, digits.find_first_not_of('0'));  // all zeros leave nothing
  if (digits.size() > (hex ? 8u : 10u)) return false;
  const unsigned long long magnitude = digits.empty() ? 0 : std::stoull(digits, nullptr, hex ? 16 : 10);
  if (!hex && magnitude > 2147483647) return false;
  value = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
  return true;
}

// The numbers handed out before the end or the first bad candidate, and that
// candidate.
struct Collected {
  std::vector<std::int32_t> numbers;
  bool failed = false;
  std::string bad;
};

Collected PlainCollectNumbers(std::string_view text) {
  Collected c;
  std::string work(text);
  work += "  ";
  do {
    if (work[0] >= '0' && work[0] <= '9') {
      std::string rest = work;
      const std::string candidate = TakeToken(rest);
      std::int32_t value = 0;
      if (!PlainConvert(candidate, value)) {
        c.failed = true;
        c.bad = candidate;
        return c;
      }
      c.numbers.push_back(value);
    }
    TakeToken(work);
  } while (work.size() != 1);
  return c;
}

void CheckCollectNumbers(std::string_view text) {
  const Collected expected = PlainCollectNumbers(text);
  std::vector<std::int32_t> received;
  try {
    const auto numbers =
        textops::CollectNumbers(text, [&](std::int32_t value) { received.push_back(value); });
    Expect(!expected.failed, "CollectNumbers passed a bad candidate");
    Expect(numbers == received, "CollectNumbers returned other numbers than it handed out");
  } catch (const textops::EConvertError& e) {
    Expect(expected.failed, "CollectNumbers refused a valid text");
    // what() is a C string: a candidate holding a NUL byte shows up to it.
    const std::string message = "'" + expected.bad + "' is not a valid integer value";
    Expect(e.what() == message.substr(0, message.find('\0')),
           "CollectNumbers named another candidate than the first bad one");
  }
  Expect(received == expected.numbers, "CollectNumbers handed out other numbers");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return -1;
  const int count = static_cast<std::int8_t>(data[0]);
  const std::size_t wordLength = data[1] & 15;
  const std::string text(reinterpret_cast<const char*>(data) + 3, size - 3);
  const std::size_t wordStart = text.empty() ? 0 : data[2] % text.size();
  const std::string word = text.substr(wordStart, wordLength);

  Expect(textops::RemoveVowels(text) == PlainRemoveVowels(text),
         "RemoveVowels removed other bytes than the vowels");
  Expect(textops::RemoveRepeatedWords(text) == PlainRemoveRepeatedWords(text),
         "RemoveRepeatedWords differs from its steps");
  Expect(textops::CountWord(text, word) == PlainCountWord(text, word),
         "CountWord differs from counting token by token");

  std::string changed = text;
  const std::string_view inside = std::string_view(changed).substr(wordStart, wordLength);
  textops::DeleteWord(count, inside, changed);
  std::string expected = text;
  PlainDeleteWord(count, word, expected);
  Expect(changed == expected, "DeleteWord differs from erasing occurrence by occurrence");

  CheckCollectNumbers(text);
  return 0;
}
