// What a person at a terminal reads. The dialogue is always told in code page
// 866; a terminal whose character set is another one is sent the same text
// converted by the system's converter (iconv), so that the Russian reads as
// Russian. Files and pipes never pass through here: they keep the exact bytes.
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

namespace console {

// The character set of the user's locale (LC_CTYPE from the environment).
// The plain C/POSIX locale names no set that can show a Russian letter and
// says nothing of the terminal, and a locale that cannot be loaded leaves the
// process in it: both get UTF-8, the set of every current terminal emulator.
std::string LocaleCharset();

// Whether charset is code page 866 under one of the names iconv knows it by;
// such a terminal is sent the bytes unchanged.
bool IsCodePage866(std::string_view charset);

// A conversion between two character sets, by name. Characters the target set
// cannot hold, and bytes that are no character of the source set, come out as
// '?'.
class Recoder {
 public:
  Recoder(const char* from, const std::string& to);
  ~Recoder();
  Recoder(const Recoder&) = delete;
  Recoder& operator=(const Recoder&) = delete;

  // False when the system knows no conversion between the two sets.
  bool Ready() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // The text in the target set, ending in the set's initial shift state.
  std::string Convert(std::string_view text);

 private:
  iconv_t cd_;
  bool fromUtf8_;
  std::string question_;
};

}  // namespace console
