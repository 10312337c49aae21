#include "integer_token.h"

#include <cstdint>

namespace console {
namespace {

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return -1;
}

// One or more hexadecimal digits of at most eight significant ones.
bool ParseHex(std::string_view digits, std::uint32_t& bits) {
  if (digits.empty()) return false;
  bits = 0;
  int significant = 0;
  for (char ch : digits) {
    int digit = HexDigit(ch);
    if (digit < 0) return false;
    if (significant == 0 && digit == 0) continue;
    if (++significant > 8) return false;
    bits = bits << 4 | static_cast<std::uint32_t>(digit);
  }
  return true;
}

// One or more decimal digits whose value is at most limit. Leading zeros
// carry nothing; after them more than ten digits are out of range whatever
// they are, and ten fit a 64-bit sum, so the range is tested once.
bool ParseDecimal(std::string_view digits, std::uint32_t limit, std::uint32_t& magnitude) {
  if (digits.empty()) return false;
  std::size_t first = 0;
  while (first < digits.size() && digits[first] == '0') ++first;
  if (digits.size() - first > 10) return false;
  std::uint64_t value = 0;
  for (std::size_t i = first; i < digits.size(); ++i) {
    const unsigned digit = static_cast<unsigned char>(digits[i]) - unsigned{'0'};
    if (digit > 9) return false;
    value = value * 10 + digit;
  }
  if (value > limit) return false;
  magnitude = static_cast<std::uint32_t>(value);
  return true;
}

}  // namespace

bool ParseInteger(std::string_view token, Integer& value) {
  bool negative = false;
  if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
    negative = token[0] == '-';
    token.remove_prefix(1);
  }
  std::uint32_t bits = 0;
  if (!token.empty() && (token[0] == '$' || token[0] == 'x' || token[0] == 'X')) {
    if (!ParseHex(token.substr(1), bits)) return false;
  } else if (token.size() >= 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
    if (!ParseHex(token.substr(2), bits)) return false;
  } else if (!ParseDecimal(token, negative ? 2147483648u : 2147483647u, bits)) {
    return false;
  }
  // Hexadecimal bits are a two's complement value, and a minus sign negates
  // them with wrap-around: -$FFFFFFFF is 1.
  value = static_cast<Integer>(negative ? 0u - bits : bits);
  return true;
}

}  // namespace console
