/*
 * Pins how StructID values compare, when one counts as available, and how a list of them is
 * sorted, including the awkward inputs: NaN, equal values and an empty list.
 */
#include "game/ads/mediation/StructID.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(StructID, ComparesByValueAndCallsAnythingWithANaNEqual) {
  struct Case {
    float a, b;
    int expected;
  };
  const Case cases[] = {{2, 1, 1},    {1, 2, -1},   {1.5f, 1.5f, 0}, {-1, 0, -1},
                        {kNaN, 1, 0}, {1, kNaN, 0}, {kNaN, kNaN, 0}};
  for (const auto& c : cases)
    EXPECT_EQ((StructID{"a", c.a}.CompareTo(StructID{"b", c.b})), c.expected)
        << c.a << " vs " << c.b;
}

// Only exactly -1 marks a missing value; other negatives such as -0.5 still count.
TEST(StructID, IsAvalibleNeedsAnIdAndAValueOtherThanMinusOne) {
  EXPECT_TRUE((StructID{"u", 0}.isAvalible()));
  EXPECT_TRUE((StructID{"u", -0.5f}.isAvalible()));
  EXPECT_FALSE((StructID{"u", -1}.isAvalible()));
  EXPECT_FALSE((StructID{"", 2}.isAvalible()));
  EXPECT_FALSE((StructID{"", -1}.isAvalible()));
}

TEST(StructID, SortIsAscendingAndCopesWithEqualValuesAndNaN) {
  std::vector<StructID> list{{"a", 1}, {"b", 3}, {"c", 1}, {"d", 0.5f}, {"e", 3}, {"f", 1}};
  StructID::Sort(list);
  std::vector<std::string> ids;
  for (auto& s : list) ids.push_back(s.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"d", "a", "c", "f", "b", "e"}));

  // CompareTo cannot order this list by itself: NaN equals both 2 and 1 there, although 2 is
  // greater than 1. Sort therefore has to place NaN by a rule of its own, which is to put it in
  // front.
  std::vector<StructID> withNaN{{"x", 2}, {"n", kNaN}, {"y", 1}, {"m", kNaN}, {"z", 3}};
  StructID::Sort(withNaN);
  EXPECT_TRUE(std::isnan(withNaN[0].value) && std::isnan(withNaN[1].value));
  EXPECT_EQ(withNaN[2].id, "y");
  EXPECT_EQ(withNaN[4].id, "z");

  std::vector<StructID> empty;
  StructID::Sort(empty);
  EXPECT_TRUE(empty.empty());

  // A long list of equal values: the sort must not run off the ends.
  std::vector<StructID> same(1000, StructID{"s", 2});
  same.push_back({"low", 1});
  StructID::Sort(same);
  EXPECT_EQ(same.front().id, "low");
}

}  // namespace
