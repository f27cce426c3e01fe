/*
 * Checks seeded random draws for their bounds, spread and repeatability. The range tests draw
 * thousands of values from a fixed seed, so a statistical check gives the same verdict on each run
 * instead of failing now and then. The last two tests pin the sequence itself: equal seeds must
 * agree draw for draw, and one seed must give known figures.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <set>
#include <vector>

using engine::Random;

TEST(Random, IntegerRangesReachBothEndsAndNothingBeyond) {
  struct Case {
    int lo, hi;
  };
  // The cases at INT_MAX and INT_MIN catch arithmetic that steps one past a bound, such as hi + 1,
  // which would overflow an int. {5, 5} is a range of a single value.
  const Case cases[] = {
      {0, 1}, {-3, 3}, {0, 9}, {5, 5}, {INT_MAX - 2, INT_MAX}, {INT_MIN, INT_MIN + 1}};
  Random r(42);
  for (const auto& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      int v = r.rangeInt(c.lo, c.hi);
      ASSERT_TRUE(v >= c.lo && v <= c.hi) << v << " outside [" << c.lo << ", " << c.hi << "]";
      seen.insert(v);
    }
    // Both ends count, so {-3, 3} must yield 3 + 3 + 1 = 7 distinct values. With at most ten
    // values in a range, 2000 draws leave practically no chance of missing one.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(static_cast<long long>(c.hi) - c.lo + 1))
        << "[" << c.lo << ", " << c.hi << "]";
  }
}

TEST(Random, IntegerRangesHandleTheWholeRangeAndReversedBounds) {
  Random r(7);
  bool negative = false, positive = false;
  // The full range holds 2^32 values, which a 32-bit width would wrap to 0. Seeing both signs
  // shows that the draws are not stuck at one end.
  for (int i = 0; i < 200; ++i) {
    int v = r.rangeInt(INT_MIN, INT_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
  // Reversed or empty ranges answer the first bound, even in the exclusive form, where 4 is not
  // strictly inside [4, 4).
  EXPECT_EQ(r.rangeInt(9, 2), 9);
  EXPECT_EQ(r.rangeIntExclusive(4, 4), 4);
  EXPECT_EQ(r.rangeIntExclusive(4, 1), 4);
  std::set<int> seen;
  for (int i = 0; i < 500; ++i) seen.insert(r.rangeIntExclusive(0, 3));
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

TEST(Random, FloatRangesStayWithinTheirBoundsAndSpanThem) {
  struct Case {
    float lo, hi;
  };
  const Case cases[] = {
      {0.f, 1.f}, {-2.5f, -1.f}, {1e-3f, 2e-3f}, {-FLT_MAX, FLT_MAX}, {0.f, FLT_MAX}};
  Random r(3);
  for (const auto& c : cases) {
    // The extremes start at the opposite bounds, so the first draw replaces both.
    float lowest = c.hi, highest = c.lo;
    for (int i = 0; i < 4000; ++i) {
      float v = r.rangeFloat(c.lo, c.hi);
      ASSERT_TRUE(std::isfinite(v) && v >= c.lo && v <= c.hi)
          << v << " outside [" << c.lo << ", " << c.hi << "]";
      lowest = std::min(lowest, v);
      highest = std::max(highest, v);
    }
    // Taken in double because FLT_MAX - -FLT_MAX overflows a float to infinity, and the
    // comparisons below would then pass for nothing.
    double span = static_cast<double>(c.hi) - c.lo;
    // Draws must come within 1% of each end: for {-2.5, -1} the span is 1.5, so the lowest has to
    // fall below -2.485.
    EXPECT_LT(lowest - static_cast<double>(c.lo), 0.01 * span) << c.lo << ".." << c.hi;
    EXPECT_LT(static_cast<double>(c.hi) - highest, 0.01 * span) << c.lo << ".." << c.hi;
  }
  EXPECT_EQ(r.rangeFloat(5.f, 5.f), 5.f);
  EXPECT_EQ(r.rangeFloat(3.f, 1.f), 3.f);
}

TEST(Random, Value01IsInTheHalfOpenUnitIntervalAndEvenlySpread) {
  Random r(11);
  double sum = 0;
  int low = 0;
  const int n = 100000;
  for (int i = 0; i < n; ++i) {
    double v = r.value01();
    ASSERT_TRUE(v >= 0.0 && v < 1.0) << v;
    sum += v;
    // The comparison adds 1 or 0, so about 10000 of the 100000 draws should count; the tolerance
    // below accepts 9000 to 11000.
    low += v < 0.1;
  }
  EXPECT_NEAR(sum / n, 0.5, 0.01);
  EXPECT_NEAR(low / static_cast<double>(n), 0.1, 0.01);
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
  // Mixes the three kinds of draw so that a difference in how much one of them consumes would
  // shift all later values. Ints this small and floats convert to double exactly, so comparing
  // with == is sound.
  auto draw = [](Random& r) {
    std::vector<double> out;
    for (int i = 0; i < 20; ++i) {
      out.push_back(r.rangeInt(0, 1000));
      out.push_back(r.rangeFloat(-1.f, 1.f));
      out.push_back(r.value01());
    }
    return out;
  };
  Random a(99), b(99), c(100);
  auto first = draw(a);
  EXPECT_EQ(first, draw(b));
  EXPECT_NE(first, draw(c));
  a.seed(99);  // reseeding starts the sequence over
  EXPECT_EQ(first, draw(a));
}

// The draws are our own arithmetic on mt19937_64's bits, which the standard fixes: these figures
// hold in every build (libstdc++, libc++, WebAssembly), so a seed replays the same session.
TEST(Random, ASeedDrawsTheSameFiguresInEveryBuild) {
  // The figures depend on the order of the calls below, since each draw moves the generator on;
  // adding or swapping one changes those after it.
  Random r(1);
  std::vector<int> ints;
  for (int i = 0; i < 4; ++i) ints.push_back(r.rangeInt(0, 999));
  EXPECT_EQ(ints, (std::vector<int>{528, 462, 930, 246}));
  EXPECT_EQ(r.rangeFloat(-1.f, 1.f), -0.298203766f);
  EXPECT_EQ(r.rangeFloat(-1.f, 1.f), 0.822716117f);
  EXPECT_EQ(r.value01(), 0.4707521324902324);
  EXPECT_EQ(r.rangeInt(-5, 5), -1);
}
