// Windows-1251 bytes of a UTF-8 text for the unit tests, through the C
// library's iconv: the tests' tables are written in UTF-8, while the
// operations and the handlers work on Windows-1251 bytes.
#pragma once

#include <iconv.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace test_text {

// Throws std::invalid_argument for a text that Windows-1251 cannot hold.
inline std::string Cp1251(std::string_view utf8) {
  const iconv_t converter = iconv_open("WINDOWS-1251", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    throw std::runtime_error("iconv cannot convert UTF-8 to Windows-1251");
  }
  std::string bytes(utf8.size(), '\0');  // never more bytes than UTF-8 has
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* out = bytes.data();
  std::size_t outLeft = bytes.size();
  const std::size_t converted = iconv(converter, &in, &inLeft, &out, &outLeft);
  iconv_close(converter);
  if (converted == static_cast<std::size_t>(-1)) {
    throw std::invalid_argument("not a Windows-1251 text: " + std::string(utf8));
  }
  bytes.resize(bytes.size() - outLeft);
  return bytes;
}

}  // namespace test_text
