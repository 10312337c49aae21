#include "console.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "memory_host.h"

namespace console {
namespace {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome Play(MemoryHost& host, const std::function<void()>& dialogue) {
  int status = RunDialogue(host, dialogue);
  return {status, host.output, host.error};
}

Outcome RunOn(const std::string& input, const std::function<void()>& dialogue) {
  MemoryHost host;
  host.input = input;
  return Play(host, dialogue);
}

// The integers a dialogue of count reads of an integer yields from input.
std::vector<Integer> ReadAll(const std::string& input, int count, std::size_t readSize = 128) {
  std::vector<Integer> values;
  MemoryHost host;
  host.input = input;
  host.readSize = readSize;
  int status = RunDialogue(host, [&] {
    for (int i = 0; i < count; ++i) values.push_back(ReadInteger());
  });
  EXPECT_EQ(status, 0) << host.error;
  return values;
}

// The two report lines and the empty line, with the location matched as
// eight upper-case hexadecimal digits.
void ExpectReport(const std::string& err, const std::string& kind, const std::string& message) {
  const std::string head = "Exception " + kind + " in module program.exe at ";
  const std::string tail = ".\r\n" + message + ".\r\n\r\n";
  constexpr std::size_t kLocationDigits = 8;
  const bool matches =
      err.size() == head.size() + kLocationDigits + tail.size() && err.starts_with(head) &&
      err.ends_with(tail) &&
      err.find_first_not_of("0123456789ABCDEF", head.size()) == head.size() + kLocationDigits;
  EXPECT_TRUE(matches) << err;
}

TEST(ConsoleText, RecodesTheCyrillicLettersOnly) {
  const std::string from("\xC0\xDF\xE0\xEF\xF0\xFF\xA8\xB8\xB9 Az09\r\n\x01", 17);
  const std::string to("\x80\x9F\xA0\xAF\xE0\xEF\xA8\xB8\xB9 Az09\r\n\x01", 17);
  std::string argument = from;
  EXPECT_EQ(ConsoleText(argument), to);
  EXPECT_EQ(argument, from);
  EXPECT_EQ(ConsoleText(""), "");
  // "Матрица C:" with a Latin C.
  EXPECT_EQ(ConsoleText("\xCC\xE0\xF2\xF0\xE8\xF6\xE0\x20\x43\x3A"),
            "\x8C\xA0\xE2\xE0\xA8\xE6\xA0\x20\x43\x3A");
}

TEST(ParseInteger, AcceptedForms) {
  struct Row {
    const char* token;
    Integer value;
  };
  const Row rows[] = {
      {"-17", -17},         {"+5", 5},
      {"007", 7},           {"0", 0},
      {"-0", 0},            {"$1F", 31},
      {"x1f", 31},          {"X1F", 31},
      {"0x1F", 31},         {"0X1f", 31},
      {"-$10", -16},        {"$FFFFFFFF", -1},
      {"$80000000", INT32_MIN}, {"-2147483648", INT32_MIN},
      {"2147483647", INT32_MAX}, {"-$FFFFFFFF", 1},
      {"$000000000000FF", 255}, {"+x7FFFFFFF", INT32_MAX},
      {"00000000000000000000000000000012", 12},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.token);
    Integer value = 12345;
    EXPECT_TRUE(ParseInteger(row.token, value));
    EXPECT_EQ(value, row.value);
  }
}

TEST(ParseInteger, RejectedForms) {
  const char* rows[] = {"2147483648", "-2147483649", "$100000000", "12a", "a",  "1.5",
                        "3,5",        "1e3",         "-",          "$",   "0x", "+-5",
                        "--5",        "5-",          "$-5",        "0x$1", "$G", "x",
                        "99999999999999999999", "\xE0", "1\xE0"};
  for (const char* token : rows) {
    SCOPED_TRACE(token);
    Integer value = 0;
    EXPECT_FALSE(ParseInteger(token, value));
  }
}

TEST(ReadInteger, SkipsControlBytesAndLineEnds) {
  EXPECT_EQ(ReadAll("\t\r\n   42", 1), std::vector<Integer>{42});
  EXPECT_EQ(ReadAll(std::string("\0\x01\x1F 7", 5), 1), std::vector<Integer>{7});
  EXPECT_EQ(ReadAll("12 34\r\n", 2), (std::vector<Integer>{12, 34}));
}

TEST(ReadInteger, TokenEndsAfterThirtyTwoBytes) {
  EXPECT_EQ(ReadAll(std::string(32, '0') + "7\r\n", 2), (std::vector<Integer>{0, 7}));
}

TEST(ReadInteger, EndOfInputGivesZeroWithoutFailure) {
  EXPECT_EQ(ReadAll("", 2), (std::vector<Integer>{0, 0}));
  EXPECT_EQ(ReadAll("  \r\n", 1), std::vector<Integer>{0});
  EXPECT_EQ(ReadAll("12", 2), (std::vector<Integer>{12, 0}));
}

TEST(ReadInteger, CtrlZEndsInputAndIsNeverConsumed) {
  EXPECT_EQ(ReadAll("5\x1A 6 7", 3), (std::vector<Integer>{5, 0, 0}));
  EXPECT_EQ(ReadAll("1\x1A" "2", 2), (std::vector<Integer>{1, 0}));
  EXPECT_EQ(ReadAll("\x1A" "9", 1), std::vector<Integer>{0});
}

TEST(ReadInteger, SameValuesWhateverTheReadSize) {
  const std::string input = "  -17\t$1F\r\n\r\n 0x10 " + std::string(40, '0') + " 2147483647 ";
  const std::vector<Integer> expected{-17, 31, 16, 0, 0, 2147483647};
  for (std::size_t size : {1u, 2u, 7u, 128u}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(ReadAll(input, 6, size), expected);
  }
}

// Tokens of every length up to past 32 bytes, with runs of blanks and
// control bytes between them, so that tokens and their ends fall at every
// place of the 128-byte buffer: a read at a time of one byte, of a few and of
// the whole buffer see the same values.
TEST(ReadInteger, SameValuesWhereverTokensFallInTheBuffer) {
  std::mt19937 random(128);
  const char* const forms[] = {"7", "-42", "+5", "$1F", "0x7fffffff", "-2147483648",
                               "2147483647", "x0", "-$FFFFFFFF"};
  for (int round = 0; round < 200; ++round) {
    std::string input;
    int count = 0;
    for (; input.size() < 600; ++count) {
      input.append(random() % 4, " \t\r\n"[random() % 4]);
      input += ' ';
      if (random() % 5 == 0) {
        input.append(random() % 40, '0');  // a long run: tokens of 32 bytes and a rest
        input += '1';
      } else {
        input += forms[random() % std::size(forms)];
      }
    }
    if (round % 2 == 0) input += '\x1A';
    SCOPED_TRACE("round " + std::to_string(round));
    const std::vector<Integer> expected = ReadAll(input, count + 20, 1);
    for (std::size_t size : {3u, 128u}) ASSERT_EQ(ReadAll(input, count + 20, size), expected);
  }
}

TEST(ReadInteger, InvalidTokenIsTheInputFailure) {
  Outcome o = RunOn("abc\r\n", [] {
    Write("n=");
    ReadInteger();
    Write("never");
  });
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "n=");
  ExpectReport(o.err, "EInOutError", "Invalid numeric input");
}

TEST(ReadLine, DiscardsUpToAndIncludingTheLineFeed) {
  // Line ends of every shape; each value is read after one read a line.
  struct Row {
    const char* name;
    std::string input;
    std::vector<Integer> expected;
  };
  const std::vector<Row> rows = {
      {"CR LF", "1 2\r\n3\r\n", {1, 3}},
      {"LF alone", "1 2\n3\n", {1, 3}},
      {"lone CR does not end the line", "1 2\r3\r\n4", {1, 4}},
      {"CR before other byte", "1\r\r\n5", {1, 5}},
      {"end of input", "1 2 3", {1, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<Integer> values;
    Outcome o = RunOn(row.input, [&] {
      values.push_back(ReadIntegerLine());
      values.push_back(ReadInteger());
    });
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(values, row.expected);
  }
}

TEST(ReadLine, CombinedReadDiscardsTheLineBeforeTheFailure) {
  Integer after = -1;
  MemoryHost host;
  host.input = "1x 2 3\r\n4\r\n";
  host.readSize = 2;
  int status = RunDialogue(host, [&] {
    ReadIntegerLine();
    after = 0;
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(after, -1);
  ExpectReport(host.error, "EInOutError", "Invalid numeric input");
  // Two bytes a request: the step asked for the whole first line ("1x",
  // " 2", " 3", CR LF) and nothing beyond it.
  EXPECT_EQ(host.outputAtRead.size(), 4u);
}

TEST(ClosingPause, FirstReadTakesTheRestOfTheLastValuesLine) {
  // With the last value ending its line, the pause consumes that line end and
  // one more line; a terminal delivers one line per request.
  MemoryHost host;
  host.input = "7\r\n\r\nleft over\r\n";
  host.lineAtATime = true;
  host.outputKind = StreamKind::Terminal;
  int status = RunDialogue(host, [] {
    ReadInteger();
    Write("done");
    ClosingPause(2);
  });
  EXPECT_EQ(status, 0);
  // Two requests: the value's line, and the empty line the pause waited for.
  EXPECT_EQ(host.outputAtRead, (std::vector<std::size_t>{0, 4}));
}

TEST(WriteSteps, ItemsLinesAndValueLists) {
  Outcome o = RunOn("", [] {
    Prompt("\xC2\xE2\xE5\xE4\xE8\xF2\xE5 n=");  // "Введите n="
    MessageLine("\xC8\xF2\xEE\xE3: ", Integer{0}, " * ", Integer{-5}, ":");
    LineEnd();
    const std::vector<Integer> values{3, 7, 7, INT32_MAX, INT32_MIN};
    ValueList(values, 5);
    ValueList(values, 0);
  });
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out,
            "\x82\xA2\xA5\xA4\xA8\xE2\xA5 n=\x88\xE2\xAE\xA3: 0 * -5:\r\n\r\n"
            "3 7 7 2147483647 -2147483648 ");
  EXPECT_EQ(o.err, "");
}

TEST(WriteSteps, TerminalIsFlushedAtEveryStepAndPipeOnlyWhenFull) {
  auto dialogue = [] {
    Prompt("n=");
    ReadIntegerLine();
    const std::vector<Integer> values{1, 2};
    ValueList(values, 2);
    ReadLine();
  };
  MemoryHost terminal;
  terminal.outputKind = StreamKind::Terminal;
  terminal.input = "5\r\n\r\n";
  terminal.lineAtATime = true;
  EXPECT_EQ(Play(terminal, dialogue).out, "n=1 2 ");
  EXPECT_EQ(terminal.outputAtRead, (std::vector<std::size_t>{2, 6}));

  MemoryHost pipe;
  pipe.input = "5\r\n\r\n";
  pipe.lineAtATime = true;
  EXPECT_EQ(Play(pipe, dialogue).out, "n=1 2 ");
  EXPECT_EQ(pipe.outputAtRead, (std::vector<std::size_t>{0, 0}));
}

TEST(WriteSteps, OutputLeavesInPiecesOfTheBufferSize) {
  // 300 bytes over a pipe: two full buffers go out while the program waits
  // for input; the rest at the normal end. The bytes are whole either way.
  const std::string text(300, 'a');
  MemoryHost host;
  host.input = "\r\n";
  int status = RunDialogue(host, [&] {
    MessageLine(text);
    ReadLine();
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(host.outputAtRead, std::vector<std::size_t>{256});
  EXPECT_EQ(host.output, text + "\r\n");
}

// A long value list, its values of every length, so that its steps end at
// every place of the 128-byte buffer: over a pipe whole buffers go out while
// the program waits for input, on a terminal every step; a refused write
// ends the list at the end of the step that filled the buffer.
TEST(WriteSteps, ValueListAcrossBufferEnds) {
  std::mt19937 random(34);
  std::vector<Integer> values{INT32_MIN, 0, INT32_MAX};
  for (int i = 0; i < 500; ++i) {
    values.push_back(static_cast<Integer>(static_cast<std::uint32_t>(random()) >> (random() % 32)));
  }
  std::string expected;
  for (Integer value : values) expected += std::to_string(value) + " ";
  // The values 0, 1, 2 ... in lists of every length up to a few buffers: the
  // list of 46 ends exactly at the buffer's end (ten steps of two bytes and 36
  // of three), which goes out at once, before the read.
  std::vector<Integer> counting(130);
  for (std::size_t i = 0; i < counting.size(); ++i) counting[i] = static_cast<Integer>(i);
  std::string part;
  for (std::size_t count = 0; count <= counting.size(); ++count) {
    MemoryHost host;
    host.input = "\r\n";
    int status = RunDialogue(host, [&] {
      ValueList(counting, static_cast<Integer>(count));
      ReadLine();
    });
    ASSERT_EQ(status, 0) << count;
    ASSERT_EQ(host.outputAtRead, std::vector<std::size_t>{part.size() / 128 * 128}) << count;
    ASSERT_EQ(host.output, part) << count;
    if (count < counting.size()) part += std::to_string(counting[count]) + " ";
  }
  auto dialogue = [&] {
    ValueList(values, static_cast<Integer>(values.size()));
    ReadLine();
  };
  struct Row {
    StreamKind kind;
    std::size_t writeLimit;
    int status;
    std::size_t shownAtRead;
    std::size_t written;
  };
  const std::size_t whole = expected.size() / 128 * 128;
  for (const Row& row : {Row{StreamKind::Pipe, std::string::npos, 0, whole, expected.size()},
                         Row{StreamKind::Terminal, std::string::npos, 0, expected.size(),
                             expected.size()},
                         Row{StreamKind::Pipe, 1000, 1, 0, 896}}) {
    SCOPED_TRACE(static_cast<int>(row.kind));
    MemoryHost host;
    host.outputKind = row.kind;
    host.input = "\r\n";
    host.writeLimit = row.writeLimit;
    Outcome o = Play(host, dialogue);
    EXPECT_EQ(o.status, row.status);
    EXPECT_EQ(o.out, expected.substr(0, row.written));
    if (row.status == 0) {
      EXPECT_EQ(host.outputAtRead, std::vector<std::size_t>{row.shownAtRead});
    } else {
      ExpectReport(o.err, "EInOutError", "Disk full");
    }
  }
}

TEST(Failures, RefusedWriteIsReportedAtTheEndOfItsStep) {
  MemoryHost host;
  host.outputKind = StreamKind::Terminal;
  host.writeLimit = 4;
  int status = RunDialogue(host, [] {
    Write("ab");
    Write("cd");
    Write("ef", "gh");  // refused at the step's flush
    Write("never");
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(host.output, "abcd");
  ExpectReport(host.error, "EInOutError", "Disk full");
}

// Over a pipe the buffer goes out when it fills: the refused 128 bytes must not
// be followed by the shorter rest that the report flushes, which would leave
// a hole in the output.
TEST(Failures, NothingFollowsARefusedWrite) {
  MemoryHost host;
  host.writeLimit = 100;
  int status = RunDialogue(host, [] { MessageLine(std::string(200, 'a')); });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(host.output, "");
  ExpectReport(host.error, "EInOutError", "Disk full");
}

TEST(Failures, BufferedOutputGoesOutBeforeTheReport) {
  Outcome o = RunOn("x", [] {
    MessageLine("before");
    ReadInteger();
  });
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "before\r\n");
}

TEST(Failures, StreamsThatCannotBeOpened) {
  struct Row {
    const char* name;
    bool inputAvailable;
    bool outputAvailable;
    StreamKind kind;
    const char* message;
  };
  const Row rows[] = {
      {"closed output", true, false, StreamKind::Pipe, "I/O error 105"},
      {"output of no known kind", true, true, StreamKind::Unknown, "I/O error 105"},
      {"closed input", false, true, StreamKind::Pipe, "I/O error 104"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MemoryHost host;
    host.inputAvailable = row.inputAvailable;
    host.outputAvailable = row.outputAvailable;
    host.outputKind = row.kind;
    host.input = "1\r\n";
    Outcome o = Play(host, [] {
      ReadInteger();
      Write("x");
    });
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    ExpectReport(o.err, "EInOutError", row.message);
  }
}

TEST(Failures, RefusedReadAndFailedClose) {
  MemoryHost reading;
  reading.input = "1 2";
  reading.readSize = 1;
  reading.failingRead = 1;
  reading.readError = {32, true};
  Outcome o = Play(reading, [] { ReadInteger(); });
  EXPECT_EQ(o.status, 1);
  ExpectReport(o.err, "EInOutError", "I/O error 32");

  // A host number equal to a code with a message of its own keeps its number.
  MemoryHost closing;
  closing.closeError = {5, true};
  o = Play(closing, [] { Write("x"); });
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "x");
  ExpectReport(o.err, "EInOutError", "I/O error 5");
}

TEST(Failures, ReportLocationIsStableAndNamesTheStep) {
  auto location = [](const std::function<void()>& dialogue) {
    MemoryHost host;
    host.input = "bad";
    RunDialogue(host, dialogue);
    return host.error.substr(host.error.find(" at ") + 4, 8);
  };
  auto readStep = [] { ReadInteger(); };
  auto lineStep = [] { ReadIntegerLine(); };
  EXPECT_EQ(location(readStep), location(readStep));
  EXPECT_NE(location(readStep), location(lineStep));
}

TEST(ArraySizing, KeepsEarlierElementsAndZeroesNewOnes) {
  std::vector<Integer> a{4, 5};
  Outcome o = RunOn("", [&] {
    SizeArray(a, 3);
    EXPECT_EQ(a, (std::vector<Integer>{4, 5, 0}));
    SizeArray(a, 1);
    EXPECT_EQ(a, std::vector<Integer>{4});
    SizeArray(a, 0);
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(a.capacity(), 0u);
  });
  EXPECT_EQ(o.status, 0);

  std::vector<std::vector<Integer>> rows{{1}};
  RunOn("", [&] { SizeArray(rows, 3); });
  EXPECT_EQ(rows, (std::vector<std::vector<Integer>>{{1}, {}, {}}));
}

TEST(ArraySizing, RangeFailure) {
  for (Integer length : {-1, INT32_MIN, 536870912, INT32_MAX}) {
    SCOPED_TRACE(length);
    std::vector<Integer> a{1};
    Outcome o = RunOn("", [&] {
      MessageLine("x");
      SizeArray(a, length);
    });
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "x\r\n");
    ExpectReport(o.err, "ERangeError", "Range check error");
    EXPECT_EQ(a, std::vector<Integer>{1});
  }
}

TEST(NormalEnd, WritesWhatIsBufferedAndNothingOfItsOwn) {
  Outcome o = RunOn("", [] { Write("tail"); });
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "tail");
  EXPECT_EQ(o.err, "");
  o = RunOn("", [] {});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "");
}

}  // namespace
}  // namespace console
