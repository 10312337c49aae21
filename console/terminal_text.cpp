#include "terminal_text.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace console {
namespace {

// Upper case without '-' and '_': "ibm-866" and "IBM866" are one name.
std::string CanonicalName(std::string_view name) {
  std::string canonical;
  for (char ch : name) {
    if (ch == '-' || ch == '_') continue;
    canonical += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  }
  return canonical;
}

bool IsContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The replacement sign as the set writes it; "?" where no conversion is known.
std::string QuestionMark(const std::string& charset) {
  iconv_t cd = iconv_open(charset.c_str(), "ASCII");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "?";
  char sign[] = "?";
  char* in = sign;
  std::size_t inLeft = 1;
  char buffer[16];
  char* put = buffer;
  std::size_t room = sizeof buffer;
  bool done = iconv(cd, &in, &inLeft, &put, &room) != static_cast<std::size_t>(-1) &&
              iconv(cd, nullptr, nullptr, &put, &room) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  return done ? std::string(buffer, static_cast<std::size_t>(put - buffer)) : "?";
}

}  // namespace

std::string LocaleCharset() {
  // Loaded only to read its set's name: the programs themselves depend on no
  // locale, so the process goes back to the C locale at once.
  const char* name = setlocale(LC_CTYPE, "");
  std::string charset = "UTF-8";
  if (name != nullptr && std::strcmp(name, "C") != 0 && std::strcmp(name, "POSIX") != 0) {
    charset = nl_langinfo(CODESET);
  }
  setlocale(LC_CTYPE, "C");
  return charset;
}

bool IsCodePage866(std::string_view charset) {
  std::string name = CanonicalName(charset);
  return name == "CP866" || name == "IBM866" || name == "866" || name == "CSIBM866";
}

Recoder::Recoder(const char* from, const std::string& to)
    : cd_(iconv_open(to.c_str(), from)),
      fromUtf8_(CanonicalName(from) == "UTF8"),
      question_(QuestionMark(to)) {}

Recoder::~Recoder() {
  if (Ready()) iconv_close(cd_);
}

std::string Recoder::Convert(std::string_view text) {
  std::string out;
  if (!Ready()) return out;
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char buffer[512];
  // Input first, then (with no input) the return to the initial shift state;
  // each call goes on until it has nothing left to put out.
  for (bool flushing = false;;) {
    char* put = buffer;
    std::size_t room = sizeof buffer;
    std::size_t done = flushing ? iconv(cd_, nullptr, nullptr, &put, &room)
                                : iconv(cd_, &in, &inLeft, &put, &room);
    int error = done == static_cast<std::size_t>(-1) ? errno : 0;
    out.append(buffer, static_cast<std::size_t>(put - buffer));
    if (error == E2BIG) continue;
    if (!flushing && (error == EILSEQ || error == EINVAL)) {
      // One sign for the character that cannot be converted; in UTF-8 the
      // whole of its sequence goes with it.
      out += question_;
      ++in, --inLeft;
      while (fromUtf8_ && inLeft > 0 && IsContinuationByte(static_cast<unsigned char>(*in))) {
        ++in, --inLeft;
      }
      continue;
    }
    if (flushing) return out;
    flushing = true;
  }
}

}  // namespace console
