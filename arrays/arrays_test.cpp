/*
 * Checks the array routines in two ways: against tables of worked examples, and against a slower
 * or independent route to the same result. Example rows are traced by name, and a routine that
 * changes its array gets a copy of the row's. SelectionSort is held to std::sort, DeleteInRange to
 * repeated DeleteElement calls, and IsPerfect to divisor sums from perfect_reference.h or from a
 * sieve built here. The random generators have fixed seeds, so a failing round comes back on the
 * next run.
 */
#include "arrays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>

#include "perfect_reference.h"

namespace arrays {
namespace {

TEST(FindMax, LastOfEqualMaximaWins) {
  struct Row {
    const char* name;
    mas a;
    Integer maximum;
    Integer position;
  };
  // In {5, 9, 9, 2} the second 9 passes the >= test and moves the position from 1 to 2; a strict
  // comparison would stop at 1.
  const Row rows[] = {
      {"two nines", {5, 9, 9, 2}, 9, 2},
      {"all equal", {4, 4, 4}, 4, 2},
      {"one element", {-8}, -8, 0},
      {"all negative", {-7, -3, -3}, -3, 2},
      {"first unique", {9, 1, 2}, 9, 0},
      {"last unique", {1, 2, 9}, 9, 2},
      {"extremes", {INT_MIN, INT_MAX, INT_MIN}, INT_MAX, 1},
      {"no element", {}, 0, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // 123 is no row's answer, so a result FindMax left unwritten would show, above all in the row
    // without elements.
    Integer maximum = 123, position = 123;
    FindMax(static_cast<Integer>(row.a.size()), row.a, maximum, position);
    EXPECT_EQ(maximum, row.maximum);
    EXPECT_EQ(position, row.position);
  }
}

TEST(SelectionSort, SortsTheFirstNElementsOnly) {
  struct Row {
    const char* name;
    mas before;
    Integer n;
    mas after;
  };
  const Row rows[] = {
      {"empty", {}, 0, {}},
      {"one", {5}, 1, {5}},
      {"two reversed", {2, 1}, 2, {1, 2}},
      {"two in order", {1, 2}, 2, {1, 2}},
      {"repeated values", {3, 1, 3, 1}, 4, {1, 1, 3, 3}},
      {"negatives", {-5, 0, -10}, 3, {-10, -5, 0}},
      {"reverse order", {5, 4, 3, 2, 1}, 5, {1, 2, 3, 4, 5}},
      {"tail beyond n untouched", {3, 2, 1, 0}, 3, {1, 2, 3, 0}},
      {"smallest last", {4, 3, 2, 5, 1}, 5, {1, 2, 3, 4, 5}},
      {"extremes", {INT_MAX, INT_MIN, 0, INT_MIN, INT_MAX}, 5,
       {INT_MIN, INT_MIN, 0, INT_MAX, INT_MAX}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mas a = row.before;
    SelectionSort(row.n, a);
    EXPECT_EQ(a, row.after);
  }
}

TEST(SelectionSort, AgreesWithTheStandardSortOnRandomArrays) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    mas a(random() % 40);
    // Values run from -10 to 10 in arrays of 0 to 39 elements, so repeated values are common.
    for (Integer& v : a) v = static_cast<Integer>(random() % 21) - 10;
    mas expected = a;
    std::sort(expected.begin(), expected.end());
    SelectionSort(static_cast<Integer>(a.size()), a);
    ASSERT_EQ(a, expected);
  }
}

TEST(DeleteInRange, Examples) {
  struct Row {
    const char* name;
    mas before;
    mas after;
  };
  const Row rows[] = {
      {"bounds", {0, 1, 10, 11, 19, 20, 30, 31}, {0, 11, 19, 31}},
      {"neighbours", {5, 5, 25, 40}, {40}},
      {"negatives and zero stay", {-5, 0, INT_MIN, 3}, {-5, 0, INT_MIN}},
      {"all deleted", {1, 2, 3}, {}},
      {"none deleted", {0, 15, 35}, {0, 15, 35}},
      {"order kept", {40, 3, 15, 22, 11}, {40, 15, 11}},
      {"empty", {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mas a = row.before;
    Integer n = static_cast<Integer>(a.size());
    DeleteInRange(a, n);
    // Places from n on still hold leftovers of the pass, so only the first n are compared: the
    // bounds row ends with n = 4 in an array of 8.
    EXPECT_EQ(mas(a.begin(), a.begin() + n), row.after);
    EXPECT_EQ(a.size(), row.before.size());  // the array keeps its length
  }
}

// The deletion pass as one deletion at a time: the element that moves into
// place i is examined next.
void DeleteOneByOne(mas& a, Integer& n) {
  // Every round either lowers n through DeleteElement or raises i, so the loop ends; with n = 0 it
  // does not start.
  for (Integer i = 0; i <= n - 1;) {
    if (InDeletedRange(a[i])) {
      DeleteElement(i, n, a);
    } else {
      ++i;
    }
  }
}

TEST(DeleteInRange, SameFirstElementsAsDeletingOneByOne) {
  std::mt19937 random(11);
  for (int round = 0; round < 500; ++round) {
    mas a(random() % 30);
    // Values run from -3 to 36, which takes in both deleted ranges and their neighbours 0, 11, 19
    // and 31.
    for (Integer& v : a) v = static_cast<Integer>(random() % 40) - 3;
    mas b = a;
    Integer n = static_cast<Integer>(a.size()), m = n;
    DeleteInRange(a, n);
    DeleteOneByOne(b, m);
    ASSERT_EQ(n, m);
    ASSERT_EQ(mas(a.begin(), a.begin() + n), mas(b.begin(), b.begin() + m));
  }
}

// The definition itself, and the divisor-sum test the table replaced.
constexpr auto IsPerfectByDefinition = reference::IsPerfectByDivisorLoop;
// At most about 46340 rounds for one value, so thousands of values can be tested, where the loop
// up to a / 2 would need about 10^9 near the top.
constexpr auto IsPerfectByDivisorSum = reference::IsPerfectByDivisorPairs;

TEST(IsPerfect, SameAsTheDivisorSumOnRandomValuesOfTheWholeRange) {
  std::mt19937 random(496);
  for (int round = 0; round < 3000; ++round) {
    // Draws from 2^31 up turn negative in the cast, so about half the rounds test values below 2,
    // where both sides must say false.
    const auto a = static_cast<Integer>(random());
    ASSERT_EQ(IsPerfect(a), IsPerfectByDivisorSum(a)) << a;
  }
  // The top of the range, where the divisor sum takes longest.
  for (Integer a = INT_MAX; a > INT_MAX - 300; --a) {
    // The loop counts down because stepping up past INT_MAX would overflow.
    ASSERT_EQ(IsPerfect(a), IsPerfectByDivisorSum(a)) << a;
  }
}

TEST(IsPerfect, SameAsTheDivisorSumAroundEachPerfectNumber) {
  for (Integer p : {6, 28, 496, 8128, 33550336}) {
    // For the smallest p the window starts at -1994, so negative values, 0 and 1 are tested too.
    for (Integer a = p - 2000; a <= p + 2000; ++a) {
      ASSERT_EQ(IsPerfect(a), IsPerfectByDivisorSum(a)) << a;
    }
  }
}

// Every value up to a million against its divisor sum. The sums of the
// divisors below every a are made at once, each c added to each of its
// multiples above itself, as a million divisor sums one by one would take
// seconds.
TEST(IsPerfect, SameAsTheDivisorSumUpToOneMillion) {
  const Integer limit = 1000000;
  std::vector<long long> divisorSum(limit + 1, 0);
  // A c above limit / 2 has no multiple within the limit other than itself. Starting at 2 * c
  // leaves each number out of its own sum: 6 collects 1 + 2 + 3 = 6.
  for (Integer c = 1; c <= limit / 2; ++c) {
    for (Integer multiple = 2 * c; multiple <= limit; multiple += c) divisorSum[multiple] += c;
  }
  for (Integer a = -5; a <= limit; ++a) {
    // The a >= 2 test comes first: it keeps negative values from indexing the sums, and 0, whose
    // sum is 0, from passing as perfect.
    const bool perfect = a >= 2 && divisorSum[a] == a;
    ASSERT_EQ(IsPerfect(a), perfect) << a;
  }
  for (Integer a = INT_MIN; a < INT_MIN + 1000; ++a) ASSERT_FALSE(IsPerfect(a)) << a;
}

TEST(IsPerfect, KnownPerfectNumbersAndTheirNeighbours) {
  for (Integer p : {6, 28, 496, 8128, 33550336}) {
    SCOPED_TRACE(p);
    EXPECT_TRUE(IsPerfect(p));
    EXPECT_FALSE(IsPerfect(p - 1));
    EXPECT_FALSE(IsPerfect(p + 1));
    EXPECT_FALSE(IsPerfectByDefinition(p + 1));
    EXPECT_TRUE(IsPerfectByDefinition(p));
  }
  // Abundant numbers whose divisor sum passes the Integer range, the largest
  // Integer itself (a prime), and the values below 2.
  for (Integer a : {2147483647, 2147483646, 1102701600, 735134400, 1, 0, -6, INT_MIN}) {
    SCOPED_TRACE(a);
    EXPECT_FALSE(IsPerfect(a));
  }
}

TEST(CollectPerfect, KeepsOrderAndRepetitionsOfTheFirstNElements) {
  mas b;
  // The count 9 leaves out the tenth element, so the last 28 is missing from b, while the second 6
  // is kept.
  CollectPerfect({6, 28, 12, 496, 6, 1, 0, -6, 8128, 28}, 9, b);
  EXPECT_EQ(b, (mas{6, 28, 496, 6, 8128}));
  mas none;
  CollectPerfect({2, 3, 4, 8, 12}, 5, none);
  // An array without perfect numbers leaves b unsized, which Perfects relies on to choose its
  // message.
  EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace arrays
