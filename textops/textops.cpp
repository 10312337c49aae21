#include "textops.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "integer_token.h"

namespace textops {

namespace {

constexpr char kBlank = ' ';
constexpr char kComma = ',';

bool IsDelimiter(char c) { return c == kBlank || c == kComma; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The lower-case vowels а е и о у ы э ю я in Windows-1251. Capitals, ё and
// every other byte stay in the text.
constexpr std::array<bool, 256> MakeVowelTable() {
  std::array<bool, 256> table{};
  for (unsigned char v : {0xE0, 0xE5, 0xE8, 0xEE, 0xF3, 0xFB, 0xFD, 0xFE, 0xFF}) {
    table[v] = true;
  }
  return table;
}
constexpr std::array<bool, 256> kVowel = MakeVowelTable();

bool IsVowel(char c) { return kVowel[static_cast<unsigned char>(c)]; }

// Index of the first delimiter at or after from, or text.size() when none.
std::size_t FindDelimiter(std::string_view text, std::size_t from) {
  while (from < text.size() && !IsDelimiter(text[from])) ++from;
  return from;
}

// Reads the text token by token in place: a token ends at the first delimiter
// and is taken off with that delimiter, so a delimiter at the very end leaves
// no empty token after it, while an empty text is one empty token.
int CountTokens(std::string_view text, std::string_view word) {
  int count = 0;
  std::size_t start = 0;
  do {
    const std::size_t end = FindDelimiter(text, start);
    if (text.substr(start, end - start) == word) ++count;
    start = end + 1;
  } while (start < text.size());
  return count;
}

// The same count for a non-empty word without delimiters, found by searching
// for the word rather than splitting every token: an occurrence is a token
// equal to it exactly when a delimiter or an end of the text stands on both
// sides. RemoveRepeatedWords calls this once per word over the whole working
// text, so its speed sets the speed of that operation.
int CountBoundedOccurrences(std::string_view text, std::string_view word) {
  int count = 0;
  for (std::size_t p = text.find(word); p != std::string_view::npos;
       p = text.find(word, p + word.size())) {
    const std::size_t after = p + word.size();
    const bool starts_token = p == 0 || IsDelimiter(text[p - 1]);
    const bool ends_token = after == text.size() || IsDelimiter(text[after]);
    if (starts_token && ends_token) ++count;
  }
  return count;
}

std::size_t LeadingDelimiters(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && IsDelimiter(text[n])) ++n;
  return n;
}

// The working text of RemoveRepeatedWords and CollectNumbers: the given part
// followed by two blanks, so that every token in it has a delimiter after it.
std::string WorkingText(std::string_view part) {
  std::string work;
  work.reserve(part.size() + 2);
  work.append(part);
  work.append(2, kBlank);
  return work;
}

// DeleteWord's text while it is being cut: the text still in force is
// bytes[0, kept) followed by bytes[rest, end). Cutting moves each byte at most
// once (plus the few bytes that can still start an occurrence across the
// join), so many occurrences cost one sweep rather than one shift each.
struct CutText {
  std::string& bytes;
  std::size_t kept = 0;
  std::size_t rest = 0;
};

// Moves the join left so that bytes[rest, end) holds every place where the
// next occurrence of word can start. Nothing before a cut position starts an
// occurrence except within word.size() - 1 bytes of it, because the text left
// of the cut is unchanged and held no occurrence before it.
void ExposeJoin(CutText& t, std::size_t word_size) {
  const std::size_t back = std::min(word_size - 1, t.kept);
  t.kept -= back;
  t.rest -= back;
  if (back != 0 && t.kept != t.rest) std::memmove(&t.bytes[t.rest], &t.bytes[t.kept], back);
}

// Removes the leftmost occurrence of word and the one byte after it (fewer
// when the text ends first). False when word does not occur.
bool CutLeftmost(CutText& t, std::string_view word) {
  ExposeJoin(t, word.size());
  const std::string_view rest = std::string_view(t.bytes).substr(t.rest);
  const std::size_t found = rest.find(word);
  if (found == std::string_view::npos) return false;
  if (t.kept != t.rest) std::memmove(&t.bytes[t.kept], &t.bytes[t.rest], found);
  t.kept += found;
  t.rest += std::min(found + word.size() + 1, rest.size());
  return true;
}

void CloseCut(CutText& t) {
  if (t.kept == t.rest) return;
  t.bytes.erase(t.kept, t.rest - t.kept);
}

std::string ConvertErrorMessage(std::string_view candidate) {
  std::string message = "'";
  message.append(candidate);
  message.append("' is not a valid integer value");
  return message;
}

// A number candidate begins with a digit and holds no delimiter. Without a
// sign or a $/x/X prefix, the forms of an integer token of the console are
// exactly those of a candidate: 0x or 0X and hexadecimal digits of a 32-bit
// value, read as two's complement, or decimal digits of at most 2147483647.
// Throws EConvertError naming the candidate as it stands.
std::int32_t ConvertCandidate(std::string_view candidate) {
  console::Integer value = 0;
  if (!console::ParseInteger(candidate, value)) throw EConvertError(candidate);
  return value;
}

}  // namespace

EConvertError::EConvertError(std::string_view candidate)
    : std::runtime_error(ConvertErrorMessage(candidate)) {}

std::string RemoveVowels(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    if (!IsVowel(c)) result.push_back(c);
  }
  return result;
}

int CountWord(std::string_view text, std::string_view word) {
  const bool plain_word = !word.empty() && FindDelimiter(word, 0) == word.size();
  return plain_word ? CountBoundedOccurrences(text, word) : CountTokens(text, word);
}

void DeleteWord(int count, std::string_view word, std::string& text) {
  if (word.empty()) return;  // an empty text is never found
  const std::string own(word);  // word may view text, which is about to move
  CutText cut{text};
  const int passes = std::max(count, 1);
  for (int pass = 0; pass < passes; ++pass) {
    // The text is unchanged after a pass that finds nothing, so no later
    // pass would find anything either.
    if (!CutLeftmost(cut, own)) break;
  }
  CloseCut(cut);
}

// Each pass takes the first token of the working text as the current word,
// adds it to the result and deletes as many occurrences of it as the text has
// tokens equal to it. An empty current word (the text begins with a
// delimiter) is never found, so that pass would remove nothing and come again
// for ever; it is passed over instead: the delimiter is taken off and nothing
// is added. Every pass thus shortens the working text until at most one
// character, its last blank, is left.
std::string RemoveRepeatedWords(std::string_view text) {
  // The last character closes the text and belongs to no word.
  const std::string_view body = text.substr(0, text.size() < 2 ? 0 : text.size() - 1);
  std::string work = WorkingText(body);
  std::string result;
  while (work.size() > 1) {
    const std::string word = work.substr(0, FindDelimiter(work, 0));
    if (word.empty()) {
      // Each leading delimiter is one empty token; they all go in one erase.
      work.erase(0, LeadingDelimiters(work));
      continue;
    }
    const int n = CountWord(work, word);
    result += word;
    result += kBlank;
    DeleteWord(n, word, work);
  }
  return result;
}

// Walks the working text with an index instead of cutting tokens off its
// front, so the whole text is read once.
std::vector<std::int32_t> CollectNumbers(std::string_view text, const NumberReceiver& receiver) {
  const std::string work = WorkingText(text);
  std::vector<std::int32_t> numbers;
  std::size_t start = 0;
  while (work.size() - start > 1) {
    const std::size_t end = FindDelimiter(work, start);
    if (IsDigit(work[start])) {
      const std::string_view candidate = std::string_view(work).substr(start, end - start);
      const std::int32_t value = ConvertCandidate(candidate);
      numbers.push_back(value);
      if (receiver) receiver(value);
    }
    start = end + 1;
  }
  return numbers;
}

}  // namespace textops
