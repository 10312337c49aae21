#include "read_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace console {
namespace {

// A file as the system reads it: each read gives at most chunk bytes from the
// offset on (a system may give fewer than asked), and the read with number
// failingRead is refused.
struct FakeFile {
  std::string bytes;
  std::size_t offset = 0;
  std::size_t chunk = static_cast<std::size_t>(-1);
  int failingRead = -1;
  int reads = 0;

  std::ptrdiff_t operator()(unsigned char* to, std::size_t capacity) {
    if (reads++ == failingRead) return -1;
    std::size_t count = std::min({capacity, chunk, bytes.size() - offset});
    std::copy_n(bytes.data() + offset, count, to);
    offset += count;
    return static_cast<std::ptrdiff_t>(count);
  }
};

std::string Text(std::size_t size) {
  std::mt19937 random(static_cast<unsigned>(size));
  std::string text(size, '\0');
  for (char& ch : text) ch = static_cast<char>(random());
  return text;
}

// What requests of 128 bytes give, one by one, until one gives 0 or fails.
std::vector<std::string> Requests(ReadAhead& ahead, FakeFile& file) {
  std::vector<std::string> results;
  for (;;) {
    unsigned char buffer[128];
    std::ptrdiff_t got = ahead.Read(buffer, sizeof buffer, [&](unsigned char* to, std::size_t n) {
      return file(to, n);
    });
    if (got <= 0) return results;
    results.emplace_back(reinterpret_cast<char*>(buffer), static_cast<std::size_t>(got));
  }
}

TEST(ReadAhead, RequestsGetWhatDirectReadsOfTheirSizeWouldGet) {
  // Sizes around the block and the request, and a system that gives less
  // than asked: each request still gets 128 bytes until the last piece.
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{127}, std::size_t{128},
                           std::size_t{129}, ReadAhead::kBlockSize - 1, ReadAhead::kBlockSize,
                           ReadAhead::kBlockSize + 1, 3 * ReadAhead::kBlockSize + 77}) {
    for (std::size_t chunk : {std::size_t{1}, std::size_t{100}, std::size_t{5000},
                              static_cast<std::size_t>(-1)}) {
      SCOPED_TRACE("file of " + std::to_string(size) + ", reads of " + std::to_string(chunk));
      FakeFile file{Text(size), 0, chunk};
      ReadAhead ahead;
      ahead.Start(0);
      std::vector<std::string> pieces = Requests(ahead, file);
      std::string joined;
      for (std::size_t i = 0; i < pieces.size(); ++i) {
        ASSERT_EQ(pieces[i].size(), i + 1 < pieces.size() ? 128u : (size - 1) % 128 + 1);
        joined += pieces[i];
      }
      EXPECT_EQ(joined, file.bytes);
      EXPECT_EQ(ahead.Offset(), static_cast<std::int64_t>(size));
    }
  }
}

TEST(ReadAhead, OffsetCountsTheBytesHandedOutFromTheStart) {
  FakeFile file{Text(100000)};
  ReadAhead ahead;
  ahead.Start(5000);
  unsigned char buffer[128];
  auto read = [&](unsigned char* to, std::size_t n) { return file(to, n); };
  for (int i = 0; i < 3; ++i) ASSERT_EQ(ahead.Read(buffer, sizeof buffer, read), 128);
  EXPECT_EQ(ahead.Offset(), 5000 + 3 * 128);
  EXPECT_EQ(file.offset, ReadAhead::kBlockSize);  // the file itself ran ahead
}

TEST(ReadAhead, RefusedBlockEndsTheReadAheadWhereTheRequestsStand) {
  FakeFile file{Text(3 * ReadAhead::kBlockSize), 0, static_cast<std::size_t>(-1), 1};
  ReadAhead ahead;
  ahead.Start(0);
  std::vector<std::string> pieces = Requests(ahead, file);
  // The first block is handed out whole; the read of the second is refused.
  EXPECT_EQ(pieces.size(), ReadAhead::kBlockSize / 128);
  EXPECT_FALSE(ahead.active());
  EXPECT_EQ(ahead.Offset(), static_cast<std::int64_t>(ReadAhead::kBlockSize));
}

}  // namespace
}  // namespace console
