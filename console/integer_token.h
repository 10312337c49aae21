// The rules of an integer token, apart from the channel that collects it:
// read an integer parses each token it collects with them, and the window's
// number collection each digit-led candidate, whose rules are these for every
// token without a sign or a $/x/X prefix.
#pragma once

#include <cstdint>
#include <string_view>

namespace console {

using Integer = std::int32_t;

// The value of a token under the rules of read an integer: optional sign, then
// $/x/X/0x/0X hexadecimal of at most eight significant digits (wrapping to a
// two's complement Integer) or decimal within the Integer range. False for
// every other token. The token may be of any length.
bool ParseInteger(std::string_view token, Integer& value);

}  // namespace console
