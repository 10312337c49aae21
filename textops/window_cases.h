// The window's cases, one table for every front's test (the shared handlers
// on fields in memory, the web page's module, the Qt window, the Win32
// window): what the fields hold before a button is pressed and after. The
// texts are UTF-8 and within Windows-1251, so every front shows them as they
// stand. A front adds rows only for what is its own: how a button is pressed,
// what its toolkit does with a character the code page lacks, the focus.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace window_cases {

struct ButtonCase {
  const char* name;
  const char* button;  // the control's name in the form description
  const char* edit1;   // the fields before the first press
  const char* edit2;
  int presses;
  const char* edit1After;
  const char* edit2After;
};

inline constexpr ButtonCase kButtonCases[] = {
    {"Button1 empties Edit1 alone", "Button1", "текст 1", "итог", 1, "", "итог"},
    {"Button5 empties Edit2 alone", "Button5", "текст 1", "итог", 1, "текст 1", ""},
    {"Button2 removes the vowels", "Button2", "мама мыла раму мама.", "старое", 1,
     "мама мыла раму мама.", "мм мл рм мм."},
    {"Button2 keeps capitals, ё and Latin", "Button2", "АЕИОУЫЭЮЯ аеиоуыэюя ёЁ aeiou", "", 1,
     "АЕИОУЫЭЮЯ аеиоуыэюя ёЁ aeiou", "АЕИОУЫЭЮЯ  ёЁ aeiou"},
    {"Button2 with an empty result empties Edit2", "Button2", "аеи", "мм", 1, "аеи", ""},
    {"Button2 on one word", "Button2", "слово", "x", 1, "слово", "слв"},
    {"Button3 lists the words once", "Button3", "мама мыла раму мама.", "старое", 1,
     "мама мыла раму мама.", "мама мыла раму "},
    {"Button3 drops the last letter when nothing closes the text", "Button3",
     "мама мыла раму мама", "", 1, "мама мыла раму мама", "мама мыла раму мам "},
    {"Button3 tells capitals apart", "Button3", "Мама мама.", "", 1, "Мама мама.", "Мама мама "},
    {"Button3: commas part words", "Button3", "а,б,а.", "итог", 1, "а,б,а.", "а б "},
    {"Button4 appends the numbers", "Button4", "12 ab 5", "", 1, "12 ab 5", "12 5 "},
    {"Button4 pressed twice appends twice", "Button4", "12 ab 5", "", 2, "12 ab 5", "12 5 12 5 "},
    {"Button4 behind what Edit2 holds", "Button4", "7", "мм", 1, "7", "мм7 "},
    {"Button4 on an empty Edit1 leaves Edit2", "Button4", "", "abc", 1, "", "abc"},
    {"Button4 writes negative and hexadecimal numbers in decimal", "Button4",
     "0XFFFFFFFF 0x1F -5 007 2147483647", "", 1, "0XFFFFFFFF 0x1F -5 007 2147483647",
     "-1 31 7 2147483647 "},
};

// Button4 on a number that is not a valid integer: the error box shows the
// message, and Edit2 keeps the numbers read before it.
struct FailureCase {
  const char* name;
  const char* edit1;
  const char* edit2;
  const char* message;  // as the error box shows it
  const char* edit2After;
};

inline constexpr FailureCase kFailureCases[] = {
    {"numbers before the bad one stay", "12 5abc 7", "", "'5abc' is not a valid integer value.",
     "12 "},
    {"behind what Edit2 held", "1 2 3.14 4", "мм", "'3.14' is not a valid integer value.",
     "мм1 2 "},
    {"Cyrillic letters in the candidate", "5абв", "", "'5абв' is not a valid integer value.", ""},
    {"above the largest integer", "2147483647 2147483648", "",
     "'2147483648' is not a valid integer value.", "2147483647 "},
    {"hexadecimal without digits", "0x", "", "'0x' is not a valid integer value.", ""},
    {"markup in the candidate shows as typed", "12 5<b>x</b> 7", "",
     "'5<b>x</b>' is not a valid integer value.", "12 "},
    {"an entity in the candidate shows as typed", "1 2&lt;3", "",
     "'2&lt;3' is not a valid integer value.", "1 "},
};

// The Tab key's round from Edit1, where the focus is when the window opens:
// the names of the controls it visits in turn.
struct TabRound {
  const char* name;
  bool backwards;  // with Shift
  const char* visited[7];
};

inline constexpr TabRound kTabRounds[] = {
    {"Tab goes round forwards", false,
     {"Button1", "Edit2", "Button5", "Button2", "Button3", "Button4", "Edit1"}},
    {"Shift+Tab goes round backwards", true,
     {"Button4", "Button3", "Button2", "Button5", "Edit2", "Button1", "Edit1"}},
};

// A text pasted into a field: a single-line field keeps what stands before
// its first line break, in place of the selection; the rest stays around it.
struct PasteCase {
  const char* name;
  const char* field;
  const char* before;  // the field's text, [ and ] around the selection
  const char* pasted;
  const char* after;
  int cursor;  // where the cursor stands after the paste
};

inline constexpr PasteCase kPasteCases[] = {
    {"CR LF", "Edit1", "[]", "12\r\n34 ab", "12", 2},
    {"LF", "Edit1", "[]", "12\n34 ab", "12", 2},
    {"a lone CR", "Edit1", "[]", "12\r34 ab", "12", 2},
    {"into the middle, over a selection", "Edit1", "ab[xy]cd", "1 2\n3", "ab1 2cd", 5},
    {"a line break first keeps nothing, the selection goes", "Edit1", "ab[xy]cd", "\n1 2", "abcd",
     2},
    {"no line break: all of it", "Edit1", "a[]", "1\t2 3", "a1\t2 3", 6},
    {"Edit2 too", "Edit2", "x[]", "12 34\r\n", "x12 34", 6},
};

// A field's text with the marks of PasteCase::before taken out, and where
// they stood: the selection runs from start to end (ASCII texts, so the
// positions count characters).
struct MarkedText {
  std::string text;
  int start;
  int end;
};

inline MarkedText Unmark(std::string_view before) {
  const auto start = before.find('[');
  const auto end = before.find(']') - 1;
  std::string text(before);
  text.erase(end + 1, 1);
  text.erase(start, 1);
  return {text, static_cast<int>(start), static_cast<int>(end)};
}

// For each operation button, a text of Edit1 whose result is far longer than
// Edit2 is wide.
struct LongResultCase {
  const char* button;
  std::string edit1;
};

inline std::vector<LongResultCase> LongResultCases() {
  std::string pairs;
  std::string words;
  std::string numbers;
  for (int n = 1; n <= 200; ++n) {
    pairs += "a1 ";
    numbers += "12 ";
    if (n <= 100) {
      words += 'w';
      words += std::to_string(n);
      words += ' ';
    }
  }
  return {{"Button2", pairs}, {"Button3", words + "."}, {"Button4", numbers}};
}

}  // namespace window_cases
