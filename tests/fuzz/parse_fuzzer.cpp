// The token parser of read an integer against a second reading of its
// rules, written out plainly here: the fuzz input is the token.
//
// The rules: an optional "+" or "-"; then either a hexadecimal prefix ("$",
// "x", "X", "0x" or "0X") and one or more hexadecimal digits with at most
// eight significant ones, the 32 bits taken as two's complement and negated
// with wrap-around by "-"; or one or more decimal digits whose signed value
// lies in the Integer range. Nothing else is a valid token.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console.h"
#include "fuzz_support.h"

namespace {

bool IsDecimalDigit(char ch) { return ch >= '0' && ch <= '9'; }

int HexValue(char ch) {
  const std::string_view digits = "0123456789abcdef";
  const char lower = ch >= 'A' && ch <= 'F' ? static_cast<char>(ch - 'A' + 'a') : ch;
  const std::size_t at = digits.find(lower);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::string_view WithoutLeadingZeros(std::string_view digits) {
  while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
  return digits;
}

// The value of a token by the rules above, or false.
bool ReadToken(std::string_view token, std::int64_t& value) {
  bool negative = false;
  if (token.starts_with('+') || token.starts_with('-')) {
    negative = token.front() == '-';
    token.remove_prefix(1);
  }
  bool hex = true;
  if (token.starts_with("0x") || token.starts_with("0X")) {
    token.remove_prefix(2);
  } else if (token.starts_with('$') || token.starts_with('x') || token.starts_with('X')) {
    token.remove_prefix(1);
  } else {
    hex = false;
  }
  if (token.empty()) return false;

  std::int64_t magnitude = 0;
  if (hex) {
    for (char ch : token) {
      if (HexValue(ch) < 0) return false;
    }
    const std::string_view significant = WithoutLeadingZeros(token);
    if (significant.size() > 8) return false;
    for (char ch : significant) magnitude = magnitude * 16 + HexValue(ch);
    // Eight hexadecimal digits are 32 bits of two's complement.
    if (magnitude > 0x7FFFFFFF) magnitude -= 0x100000000;
    value = negative ? -magnitude : magnitude;
    // Negating -2147483648 wraps around to itself.
    if (value == 0x80000000) value = -value;
    return true;
  }
  for (char ch : token) {
    if (!IsDecimalDigit(ch)) return false;
  }
  const std::string_view significant = WithoutLeadingZeros(token);
  if (significant.size() > 10) return false;
  for (char ch : significant) magnitude = magnitude * 10 + (ch - '0');
  value = negative ? -magnitude : magnitude;
  return value >= -2147483648LL && value <= 2147483647LL;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view token(reinterpret_cast<const char*>(data), size);
  std::int64_t expected = 0;
  const bool valid = ReadToken(token, expected);
  console::Integer value = 0;
  fuzz::Expect(console::ParseInteger(token, value) == valid,
               "the parser and the plain reading disagree on validity");
  if (valid) fuzz::Expect(value == expected, "the parser and the plain reading disagree on value");
  return 0;
}
