// The maxfind dialogue written plainly with iostreams, as the yardstick for
// the whole-program benchmark: for valid decimal input it writes the same
// bytes as maxfind.
#include <iostream>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "message_text.h"

namespace {

// The console's code page 866 for the letters of the messages.
std::string Oem(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    auto byte = static_cast<unsigned char>(ch);
    if (byte >= 0xC0) ch = static_cast<char>(byte >= 0xF0 ? byte - 0x10 : byte - 0x40);
  }
  return out;
}

}  // namespace

int main() {
  using console::Win1251;
  std::ios::sync_with_stdio(false);
  std::cin.tie(nullptr);
  std::cout << Oem(Win1251(u8"Работу выполнил студент группы ТП-3-12 Сеглов Р.Д.")) << "\r\n"
            << Oem(Win1251(u8"Введите количество элементов n="));
  int n = 0;
  std::cin >> n;
  std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  std::cout << Oem(Win1251(u8"Введите ")) << n << Oem(Win1251(u8" элементов массива")) << "\r\n";
  std::vector<int> a(static_cast<std::size_t>(n));
  for (int& value : a) std::cin >> value;
  std::cout << "\r\n" << Oem(Win1251(u8"Исходный массив:")) << "\r\n";
  for (int value : a) std::cout << value << ' ';
  std::cout << "\r\n\r\n";
  int maximum = 0, position = -1;
  for (int i = 0; i < n; ++i) {
    if (i == 0 || a[i] >= maximum) maximum = a[i], position = i;
  }
  std::cout << Oem(Win1251(u8"Максимальный элемент массива =")) << maximum << "\r\n"
            << Oem(Win1251(u8"Индекс максимального элемента =")) << position + 1 << "\r\n";
  std::string line;
  std::getline(std::cin, line);
  std::getline(std::cin, line);
}
