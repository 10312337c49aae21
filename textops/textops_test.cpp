/*
 * Checks the text operations in two ways. Tables of short texts pin results worked out by hand,
 * and random texts compare the operations with a second, plainer implementation in namespace
 * plain. Two of the random tests also count how often the difficult cases came up, so a generator
 * that stopped producing them would fail the test too. Texts with Russian letters pass through W,
 * which turns UTF-8 literals into the single-byte text the operations expect; ASCII and raw-byte
 * rows can go in directly.
 */
#include "textops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "test_cp1251.h"

namespace textops {
namespace {

// The operations work on Windows-1251 bytes; the tables are written in UTF-8.
std::string W(std::string_view utf8) { return test_text::Cp1251(utf8); }

// The tables use W for inputs and expected results alike, so a wrong mapping could cancel itself
// out there. Here the expected side is raw bytes: А is C0 and а is E0, while Ё, ё and № lie at A8,
// B8 and B9, apart from the block from А to я.
TEST(Cp1251Helper, MapsTheLettersTheTablesUse) {
  EXPECT_EQ(W("Аа Яя Ёё №,x"), "\xC0\xE0 \xDF\xFF \xA8\xB8 \xB9,x");
}

// --- RemoveVowels ---

struct TextCase {
  const char* name;
  // A std::string and not a C string, since one row holds a zero byte and passes its length, 10,
  // so that the text does not end there.
  std::string input;
  std::string expected;
};

// One row spells the vowels as the bytes E0 E5 E8 EE F3 FB FD FE FF between DF and 01, so it does
// not depend on W. ё has to survive as well; its byte B8 lies outside the run E0 to FF of the
// other small letters.
TEST(RemoveVowels, Table) {
  const std::vector<TextCase> rows = {
      {"empty", "", ""},
      {"only vowels, two", W("аа"), ""},
      {"only vowels, three", W("ааа"), ""},
      {"one word", W("слово"), W("слв")},
      {"sentence keeps blanks and full stop", W("мама мыла раму мама."), W("мм мл рм мм.")},
      {"capitals, yo, Latin vowels stay", W("АЕИОУЫЭЮЯ аеиоуыэюя ёЁ aeiou"),
       W("АЕИОУЫЭЮЯ  ёЁ aeiou")},
      {"whole small alphabet", W("абвгдеёжзийклмнопрстуфхцчшщъыьэюя"),
       W("бвгдёжзйклмнпрстфхцчшщъь")},
      {"whole capital alphabet stays", W("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"),
       W("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ")},
      {"the nine vowel bytes go, neighbours stay", "\xDF\xE0\xE5\xE8\xEE\xF3\xFB\xFD\xFE\xFF\x01",
       "\xDF\x01"},
      {"digits, punctuation, tab, zero byte, numero stay", std::string("1,2;\t!?-\0\xB9", 10),
       std::string("1,2;\t!?-\0\xB9", 10)},
  };
  for (const auto& row : rows) {
    // Names the row in the message of a failing check. The checks in the loop are EXPECT and not
    // ASSERT, so one bad row does not hide those after it.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(RemoveVowels(row.input), row.expected);
  }
}

// --- CountWord ---

struct CountCase {
  const char* name;
  std::string text;
  std::string word;
  int expected;
};

// The last rows fix how many empty tokens a text has. "а  " is cut into "а" and one empty token,
// because the second blank closes the text; "а," gives "а" alone, ",," gives two empty tokens and
// the empty text gives one.
TEST(CountWord, Table) {
  const std::vector<CountCase> rows = {
      {"repeated word", W("а б а  "), W("а"), 2},
      {"occurrence inside a longer word is no token", W("аб а  "), W("а"), 1},
      {"commas delimit like blanks", W("да,да нет,да  "), W("да"), 3},
      {"capitals differ", W("Да да ДА  "), W("да"), 1},
      {"last token without a delimiter counts", W("а б а"), W("а"), 2},
      {"full stop belongs to the token", W("да. да  "), W("да"), 1},
      {"absent word", W("а б  "), W("в"), 0},
      {"empty text", "", W("а"), 0},
      {"word holding a delimiter equals no token", W("а б  "), W("а б"), 0},
      {"closing blanks yield one empty token", W("а  "), "", 1},
      {"delimiter at the very end closes the last token only", W("а,"), "", 0},
      {"two delimiters enclose an empty token", W(",,"), "", 2},
      {"empty text is one empty token", "", "", 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(CountWord(row.text, row.word), row.expected);
  }
}

// --- DeleteWord ---

struct DeleteCase {
  const char* name;
  int count;
  std::string word;
  std::string text;
  std::string expected;
};

// Each pass searches the text as the pass before left it, so a deletion can create a new
// occurrence. In "aabXb" the word "ab" is found at the second character and goes together with X;
// the rest joins to "ab", which the second pass removes. In "от отец от  " the first pass takes
// "от " and the second "оте", leaving "ц от  ".
TEST(DeleteWord, Table) {
  const std::vector<DeleteCase> rows = {
      {"second pass cuts into a longer word", 2, W("от"), W("от отец от  "), W("ц от  ")},
      {"one pass takes the delimiter after the word", 1, W("кот"), W("кот скот кот  "),
       W("скот кот  ")},
      {"leftmost occurrence may lie inside a word", 1, W("кот"), W("скот кот  "), W("скот  ")},
      {"the character after joins two words", 1, W("ма"), W("пима ра  "), W("пира  ")},
      {"count 0 makes one pass", 0, W("а"), W("а а  "), W("а  ")},
      {"negative count makes one pass", -3, W("а"), W("а а  "), W("а  ")},
      {"count beyond the occurrences removes them all", 5, W("а"), W("а б а  "), W("б  ")},
      {"absent word leaves the text", 3, W("в"), W("а б  "), W("а б  ")},
      {"empty word is never found", 2, "", W(" а  "), W(" а  ")},
      {"fewer characters when the text ends first", 1, W("аб"), W("ваб"), W("в")},
      {"occurrence at the very end", 1, W("аб"), W("вв аб"), W("вв ")},
      {"next occurrence across the join", 2, "ab", "aabXb", ""},
      {"overlapping occurrences", 2, "aa", "aaaaa", ""},
      {"long word across the join", 2, "abcd", "aabcdXbcd!?", "?"},
      {"capitals differ", 2, W("да"), W("Да да  "), W("Да  ")},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // DeleteWord edits its argument in place and the row is const, so each row works on a copy.
    std::string text = row.text;
    DeleteWord(row.count, row.word, text);
    EXPECT_EQ(text, row.expected);
  }
}

// The view covers positions 2 to 5, counted from 0, of the string being cut, so word and text
// share storage. Each of the two passes takes "мама " away: first "я мама  " is left, then "я  ".
TEST(DeleteWord, WordMayViewTheTextItCuts) {
  std::string text = W("я мама мама  ");
  DeleteWord(2, std::string_view(text).substr(2, 4), text);
  EXPECT_EQ(text, W("я  "));
}

// --- RemoveRepeatedWords ---

TEST(RemoveRepeatedWords, Table) {
  // A repeated word is counted by token but deleted by occurrence, which explains the odd rows.
  // For "ab abc ab." the token "ab" counts 2; the first deletion takes "ab ", the second "abc", so
  // the last "ab" is still there and is met again as a new word: "ab ab ". The word "abc" is gone
  // without reaching the result.
  const std::vector<TextCase> rows = {
      {"sentence", W("мама мыла раму мама."), W("мама мыла раму ")},
      {"no closing character: last letter dropped", W("мама мыла раму мама"),
       W("мама мыла раму мам ")},
      {"one word", W("слово."), W("слово ")},
      {"two letters", W("аа"), W("а ")},
      {"capitals differ", W("Мама мама."), W("Мама мама ")},
      {"commas separate and vanish", W("а,б,а."), W("а б ")},
      {"other punctuation belongs to the word", W("да! да."), W("да! да ")},
      {"tab belongs to the word", W("а\tб а."), W("а\tб а ")},
      {"yo differs from ye", W("ёж еж ёж."), W("ёж еж ")},
      {"occurrence cut from a longer word", W("от отец от."), W("от ц от ")},
      {"word inside a later word is no token", W("кот скот кот."), W("кот скот ")},
      {"occurrence inside, then whole tokens", W("ма мама ма."), W("ма а ма ")},
      {"closing blank is dropped too", W("а б "), W("а б ")},
      {"empty", "", ""},
      {"one character", W("."), ""},
      {"only delimiters", W(", ,."), ""},
      {"comma and blank leave an empty token", W("а, б."), W("а б ")},
      {"leading delimiter", W(" а а."), W("а ")},
      {"delimiter before the closing character", W("а,."), W("а ")},
      {"word plus one letter taken whole", "ab abc ab.", "ab ab "},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(RemoveRepeatedWords(row.input), row.expected);
  }
}

// --- CollectNumbers ---

struct NumbersCase {
  const char* name;
  std::string text;
  std::vector<std::int32_t> expected;
};

// Hexadecimal covers all 32 bits, so 0X80000000 is valid and reads as INT32_MIN, while a decimal
// ends at 2147483647. A sign is not a digit, so "-5" is passed over like a word and is not an
// error.
TEST(CollectNumbers, Table) {
  const std::vector<NumbersCase> rows = {
      {"empty", "", {}},
      {"words passed over", "12 ab 5", {12, 5}},
      {"commas and empty tokens", ",,12,,13 ", {12, 13}},
      {"comma only", "12,13", {12, 13}},
      {"signs are no numbers", "-5 +5 7", {7}},
      {"only the first character is looked at", W("a12 №3 ё4 7"), {7}},
      {"leading zeros", "007 0 00", {7, 0, 0}},
      {"hex, both cases", "0x1F 0X1f 0xa", {31, 31, 10}},
      {"hex with leading zeros", "0x00000000FF", {255}},
      {"hex two's complement", "0XFFFFFFFF 0X80000000 0X7FFFFFFF",
       {-1, INT32_MIN, INT32_MAX}},
      {"largest decimal", "2147483647", {INT32_MAX}},
      {"number closing the text", W("цена 5"), {5}},
      {"exactly ten", "1 2 3 4 5 6 7 8 9 10", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"more than ten: all kept", "1 2 3 4 5 6 7 8 9 10 11 12",
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The call has two outputs, the returned vector and the calls to the receiver; both must give
    // the same numbers in the same order.
    std::vector<std::int32_t> received;
    const auto numbers =
        CollectNumbers(row.text, [&](std::int32_t v) { received.push_back(v); });
    EXPECT_EQ(numbers, row.expected);
    EXPECT_EQ(received, row.expected);
  }
}

struct BadNumberCase {
  const char* name;
  std::string text;
  std::string message;
  std::vector<std::int32_t> received;  // before the failure
};

// A token that begins with a digit has to be a number to its last character, otherwise it is an
// error and is not skipped. In "12 5abc 7" the receiver gets 12, "5abc" throws and 7 is not
// reached. "00x5" fails because the hexadecimal prefix must be the first two characters.
TEST(CollectNumbers, FailsAtTheFirstBadCandidate) {
  const std::vector<BadNumberCase> rows = {
      {"letters after digits; later numbers unread", "12 5abc 7",
       "'5abc' is not a valid integer value", {12}},
      {"comma-delimited", "1,2,5abc,7", "'5abc' is not a valid integer value", {1, 2}},
      {"point", "3.14", "'3.14' is not a valid integer value", {}},
      {"hyphen", "5-3", "'5-3' is not a valid integer value", {}},
      {"decimal above the range", "2147483648", "'2147483648' is not a valid integer value", {}},
      {"decimal far above the range", "99999999999999999999999",
       "'99999999999999999999999' is not a valid integer value", {}},
      {"hex without digits", "1 0x", "'0x' is not a valid integer value", {1}},
      {"hex letter beyond F", "0x1G", "'0x1G' is not a valid integer value", {}},
      {"second x", "0xx1", "'0xx1' is not a valid integer value", {}},
      {"hex of 33 bits", "0X100000000", "'0X100000000' is not a valid integer value", {}},
      {"hex far beyond 32 bits", "0xFFFFFFFFFFFFFFFFFFFF",
       "'0xFFFFFFFFFFFFFFFFFFFF' is not a valid integer value", {}},
      {"x not after a single zero", "00x5", "'00x5' is not a valid integer value", {}},
      {"tab belongs to the candidate", "7\t8", "'7\t8' is not a valid integer value", {}},
      {"Cyrillic letter, bytes kept", W("5а"), W("'5а' is not a valid integer value"), {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::int32_t> received;
    // Caught by hand instead of with EXPECT_THROW, because the message has to be compared too.
    // Another exception type is not caught here and fails the test.
    try {
      CollectNumbers(row.text, [&](std::int32_t v) { received.push_back(v); });
      ADD_FAILURE() << "no EConvertError";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), row.message);
    }
    // The exception loses the returned vector, so the receiver is the one witness of the numbers
    // read before the failure.
    EXPECT_EQ(received, row.received);
  }
}

TEST(CollectNumbers, ReceiverSeesEachNumberBeforeTheNextIsRead) {
  // A receiver that gives up on the second number stops the operation there:
  // the bad candidate after it is never converted.
  std::vector<std::int32_t> received;
  const auto stop_at_two = [&](std::int32_t v) {
    received.push_back(v);
    if (v == 2) throw std::runtime_error("enough");
  };
  // An implementation that converted the whole text before handing anything out would throw here
  // as well, since EConvertError is a std::runtime_error. It would leave received empty, which the
  // next check rules out.
  EXPECT_THROW(CollectNumbers("1 2 5abc", stop_at_two), std::runtime_error);
  EXPECT_EQ(received, (std::vector<std::int32_t>{1, 2}));
}

// Calling an empty std::function throws std::bad_function_call, so the operation has to leave the
// call out and still return the numbers.
TEST(CollectNumbers, EmptyReceiverIsAllowed) {
  EXPECT_EQ(CollectNumbers("4 x 5", NumberReceiver{}), (std::vector<std::int32_t>{4, 5}));
}

// --- RemoveRepeatedWords against the plainly written steps ---

// The same operations written the plain way: tokens cut off the front of a
// copy, each deletion an erase. They also record whether a text reached the
// cases where occurrence and token part ways, so the comparison below can
// show that it exercised them.
namespace plain {

// The flags are set and not cleared by the functions below, so a Trace describes one text only if
// it is new for that text.
struct Trace {
  bool cut_inside_word = false;
  bool empty_word = false;
  bool never_ends = false;
};

bool IsDelimiter(char c) { return c == ' ' || c == ','; }

// Returns the text before the first delimiter and removes it together with that delimiter. Without
// a delimiter the whole text is the token.
std::string TakeToken(std::string& text) {
  const std::size_t d = text.find_first_of(" ,");
  std::string token = text.substr(0, d);
  // npos has to be passed on as it is: npos + 1 wraps to 0, nothing would be erased, and the loop
  // in CountWord would not end.
  text.erase(0, d == std::string::npos ? d : d + 1);
  return token;
}

// Takes the text by value, because counting uses it up.
int CountWord(std::string text, const std::string& word) {
  int count = 0;
  // The test comes after the first token, so an empty text still counts as one empty token. A
  // delimiter at the very end leaves nothing behind it and opens no further token.
  do {
    if (TakeToken(text) == word) ++count;
  } while (!text.empty());
  return count;
}

void DeleteWord(int count, const std::string& word, std::string& text, Trace& trace) {
  for (int pass = 0; pass < std::max(count, 1); ++pass) {
    const std::size_t p = word.empty() ? std::string::npos : text.find(word);
    // The empty word is excluded by hand, since find would report it at position 0 and the erase
    // would then take one character.
    if (p == std::string::npos) continue;
    const std::size_t after = p + word.size();
    // Has to look at the neighbours before the erase removes the match and the character after it.
    if ((p > 0 && !IsDelimiter(text[p - 1])) || (after < text.size() && !IsDelimiter(text[after])))
      trace.cut_inside_word = true;
    // erase stops at the end of the text, so a word that closes the text goes without a following
    // character.
    text.erase(p, word.size() + 1);
  }
}

std::string RemoveRepeatedWords(const std::string& input, Trace& trace) {
  // The first blank closes the last word and the second is the one character at which the loop
  // ends. "а." becomes "а  ", the deletion takes "а ", and " " is left with the result "а ".
  std::string work = (input.size() < 2 ? std::string() : input.substr(0, input.size() - 1)) + "  ";
  std::string result;
  const std::size_t most_passes = work.size();  // every pass removes a character
  for (std::size_t pass = 0;; ++pass) {
    // The loop ends at exactly one character. Were work ever cut to nothing, no later pass could
    // change it, so the limit turns an endless loop into a flag the test can report.
    if (pass == most_passes) {
      trace.never_ends = true;
      return result;
    }
    const std::string word = work.substr(0, work.find_first_of(" ,"));
    if (word.empty()) {
      trace.empty_word = true;
      TakeToken(work);
    } else {
      // Inside this namespace the unqualified names mean the plain functions, not the ones under
      // test. The word stands at the front of work, so n is at least 1 and the first deletion
      // removes that front token.
      const int n = CountWord(work, word);
      result += word + " ";
      DeleteWord(n, word, work, trace);
    }
    if (work.size() == 1) return result;
  }
}

// A number candidate read by the window's own first rules, before it shared
// the console's integer token: 0x or 0X and hexadecimal digits of a 32-bit
// value, or decimal digits of at most 2147483647. Empty when not valid.
std::optional<std::int32_t> ConvertCandidate(const std::string& candidate) {
  const bool hex = candidate.size() >= 2 && candidate[0] == '0' &&
                   (candidate[1] == 'x' || candidate[1] == 'X');
  const std::string digits = hex ? candidate.substr(2) : candidate;
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    // The position in the digit string is the digit's value; capitals A to F are first folded to
    // small letters. For a decimal a letter is not found, which makes "00x5" invalid.
    const std::size_t d = std::string_view(hex ? "0123456789abcdef" : "0123456789")
                              .find(hex && c >= 'A' && c <= 'F' ? char(c - 'A' + 'a') : c);
    if (d == std::string_view::npos) return std::nullopt;
    value = value * (hex ? 16 : 10) + d;
    // Checked after each digit, so value is at most FFFFFFFF before the next multiplication and
    // cannot overflow 64 bits, however long the candidate. 2147483648 fails at its last digit:
    // 214748364 * 10 + 8 is one above the limit.
    if (value > (hex ? 0xFFFFFFFFu : 2147483647u)) return std::nullopt;
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

}  // namespace plain

// --- CollectNumbers against the window's first rules for a candidate ---

// Digit-led candidates of up to 40 characters (past the console's 32-byte
// token, which a candidate does not have): half of them at the limits of the
// two forms behind a few leading zeros, the others random, half of those
// behind 0x or 0X, mostly digits with the odd letter, sign or point.
std::string RandomCandidate(std::mt19937& rng) {
  static const char kHex[] = "0123456789abcdefABCDEF";
  // Seven digits that the next one completes to eight, near FFFFFFFF and on both sides of the sign
  // change at 80000000. With a ninth digit "1000000" gives values just above 32 bits.
  static const char* const kHexStems[] = {"FFFFFFF", "7FFFFFF", "8000000", "1000000"};
  // Repeated characters are drawn more often. There is no blank or comma, so a candidate stays a
  // single token.
  static const char kRest[] = "0000123456789999aAfFgG+-.$x";
  const std::string zeros(rng() % 4, '0');
  switch (rng() % 4) {
    case 0: {
      // Gives 2147483640 to 2147483649, of which the last two are out of range; a further digit
      // puts every one of them out of range.
      std::string candidate = zeros + "214748364" + static_cast<char>('0' + rng() % 10);
      if (rng() % 4 == 0) candidate.push_back(static_cast<char>('0' + rng() % 10));
      return candidate;
    }
    case 1: {
      std::string candidate = (rng() % 2 ? "0x" : "0X") + zeros + kHexStems[rng() % 4];
      candidate.push_back(kHex[rng() % (sizeof kHex - 1)]);
      if (rng() % 4 == 0) candidate.push_back(kHex[rng() % (sizeof kHex - 1)]);
      return candidate;
    }
  }
  std::string candidate(1, static_cast<char>('0' + rng() % 10));
  if (rng() % 2) candidate = rng() % 2 ? "0x" : "0X";
  // May be shorter than what is already there; then nothing is added, and a lone digit or a bare
  // "0x" remains.
  const std::size_t length = rng() % 4 == 0 ? rng() % 40 : 6 + rng() % 6;
  while (candidate.size() < length) {
    const bool digit_only = rng() % 8 != 0;
    candidate.push_back(digit_only ? static_cast<char>('0' + rng() % 10)
                                   : kRest[rng() % (sizeof kRest - 1)]);
  }
  return candidate;
}

TEST(CollectNumbers, CandidatesFollowTheWindowsFirstRules) {
  // The fixed seed repeats the same numbers in each run, so a failing candidate comes up again.
  std::mt19937 rng(1251);
  int valid = 0;
  int invalid = 0;
  int negative = 0;  // hexadecimal of the top bit
  for (int i = 0; i < 100000; ++i) {
    const std::string candidate = RandomCandidate(rng);
    const std::optional<std::int32_t> expected = plain::ConvertCandidate(candidate);
    if (expected) {
      // ASSERT stops at the first mismatch, so one fault does not print thousands of messages.
      ASSERT_EQ(CollectNumbers(candidate, {}), std::vector<std::int32_t>{*expected}) << candidate;
      ++valid;
      negative += *expected < 0;
    } else {
      ASSERT_THROW(CollectNumbers(candidate, {}), EConvertError) << candidate;
      ++invalid;
    }
  }
  // The candidates must reach both outcomes and the top of the 32 bits.
  EXPECT_GT(valid, 10000);
  EXPECT_GT(invalid, 10000);
  EXPECT_GT(negative, 1000);
}

// Short random texts over a, b, blank and comma: two letters, so that words
// often occur inside one another, and delimiters often enough to give empty
// tokens.
std::string RandomText(std::mt19937& rng) {
  // An array without a closing zero, so sizeof is the number of letters, 5, and a comes up twice
  // as often as each of the others.
  static const char kAlphabet[] = {'a', 'a', 'b', ' ', ','};
  std::string text(rng() % 25, ' ');
  for (char& c : text) c = kAlphabet[rng() % sizeof kAlphabet];
  return text;
}

TEST(RemoveRepeatedWords, MatchesThePlainSteps) {
  std::mt19937 rng(20240611);
  int cut_inside = 0;
  int empty_word = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::string text = RandomText(rng);
    // New for each text, so that the sums below count texts.
    plain::Trace trace;
    const std::string expected = plain::RemoveRepeatedWords(text, trace);
    // Checked first, because a result cut off by the pass limit is incomplete and not fit for
    // comparison.
    ASSERT_FALSE(trace.never_ends) << "text '" << text << "'";
    ASSERT_EQ(RemoveRepeatedWords(text), expected) << "text '" << text << "'";
    cut_inside += trace.cut_inside_word;
    empty_word += trace.empty_word;
  }
  // The texts must reach the cases the comparison is for.
  EXPECT_GT(cut_inside, 1000);
  EXPECT_GT(empty_word, 1000);
}

TEST(DeleteWordAndCountWord, MatchThePlainSteps) {
  std::mt19937 rng(7);
  plain::Trace unused;
  for (int i = 0; i < 20000; ++i) {
    const std::string text = RandomText(rng) + "  ";
    // One to four characters at most; the word can also be empty or hold delimiters, which no
    // token equals in the second case.
    const std::string word = RandomText(rng).substr(0, 1 + rng() % 4);
    // Runs from -1 to 4, so counts below 2, which make one pass, are covered.
    const int count = static_cast<int>(rng() % 6) - 1;
    std::string expected = text;
    plain::DeleteWord(count, word, expected, unused);
    std::string actual = text;
    DeleteWord(count, word, actual);
    ASSERT_EQ(actual, expected) << "text '" << text << "' word '" << word << "' count " << count;
    ASSERT_EQ(CountWord(text, word), plain::CountWord(text, word))
        << "text '" << text << "' word '" << word << "'";
  }
}

}  // namespace
}  // namespace textops
