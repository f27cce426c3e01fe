/*
 * Checks reading a decimal number from text and writing a float as short text. Reading must use up
 * the whole view and gives an empty result for anything else; writing must give text that reads
 * back as the very same float.
 */
#include "engine/util/DecimalText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <string>

using engine::parseDecimal;
using engine::shortestDecimal;

TEST(DecimalText, ReadsDecimalsWithPointsAndExponents) {
  struct Case {
    const char* text;
    double value;
  };
  // Too small a number is accepted as zero, as with 1e-400, while 1e400 is refused below. Leading
  // zeros do not mean octal: "0010" is ten.
  const Case cases[] = {
      {"0", 0.0},      {"42", 42.0},
      {"-7", -7.0},    {"0.75", 0.75},
      {".5", 0.5},     {"3.", 3.0},
      {"1e3", 1000.0}, {"2.5E-2", 0.025},
      {"1e+2", 100.0}, {"-0.125", -0.125},
      {"0010", 10.0},  {"1e-400", 0.0},
      {"0.1", 0.1},    {"1.7976931348623157e308", DBL_MAX},
  };
  for (const auto& c : cases) {
    auto v = parseDecimal(c.text);
    ASSERT_TRUE(v.has_value()) << c.text;
    EXPECT_EQ(*v, c.value) << c.text;
  }
}

TEST(DecimalText, RefusesHexNamesBlanksSignsAndOverflow) {
  const char* refused[] = {"",      "-",   ".",     "0x10",   "0X1p3", "inf",  "-inf", "nan",
                           "NaN",   " 1",  "1 ",    "+1",     "--1",   "1e",   "1e+",  "e5",
                           "1.2.3", "1,5", "1e400", "-1e400", "12abc", "1_000"};
  for (const char* text : refused)
    EXPECT_FALSE(parseDecimal(text).has_value()) << '"' << text << '"';
}

TEST(DecimalText, ReadsOnlyTheViewNotWhatFollowsIt) {
  const std::string text = "12.5e1junk";
  // The first six characters are "12.5e1", which is 125; the letters after the view must not be
  // looked at.
  EXPECT_EQ(parseDecimal(std::string_view(text).substr(0, 6)), 125.0);
  EXPECT_FALSE(parseDecimal(text).has_value());
}

TEST(DecimalText, ShortestDecimalsReadBackAsTheFloat) {
  struct Case {
    float value;
    const char* text;
  };
  // Shortest means the fewest digits, not the fewest characters: 1e7 is written out in full
  // although 1e+07 would take less room.
  const Case cases[] = {{0.f, "0"},
                        {1.f, "1"},
                        {1.5f, "1.5"},
                        {-2.25f, "-2.25"},
                        {0.1f, "0.1"},
                        {120.f, "120"},
                        {1e7f, "10000000"},
                        {1e10f, "1e+10"},
                        {1e-6f, "1e-06"},
                        {0.3333333f, "0.3333333"},
                        {FLT_MAX, "3.4028235e+38"}};
  for (const auto& c : cases) EXPECT_EQ(shortestDecimal(c.value), c.text) << c.text;
  // Compared exactly, without a tolerance, since one digit too few would give a neighbouring
  // float.
  for (float v : {0.7f, 3.14159f, 1e-20f, 123456.7f, -FLT_MIN})
    EXPECT_EQ(std::strtof(shortestDecimal(v).c_str(), nullptr), v) << v;
}
