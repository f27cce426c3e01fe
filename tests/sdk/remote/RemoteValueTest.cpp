/*
 * Checks how remote values are read as numbers and how RemoteDocument turns a JSON object into the
 * texts behind them. Reading is strict: a text that is not wholly a decimal number throws
 * RemoteValueError. Parsing refuses a bad document as a whole and explains why through its error
 * argument.
 */
#include "sdk/remote/RemoteValue.h"

#include <gtest/gtest.h>

#include "sdk/remote/RemoteDocument.h"

namespace {

TEST(RemoteValue, ReadsDecimalNumbersAndRejectsEverythingElse) {
  struct Case {
    const char* text;
    bool number;
    double value;
  };
  // Blanks around a number are accepted, but not inside it. Hex, inf and nan are refused although
  // the C library's strtod would take them, and 1e400 is well formed but beyond the range of a
  // double.
  const Case cases[] = {
      {"1", true, 1},      {"2.9", true, 2.9}, {" -3.5 ", true, -3.5}, {"+4", true, 4},
      {"1e3", true, 1000}, {".5", true, 0.5},  {"0", true, 0},         {"", false, 0},
      {"   ", false, 0},   {"abc", false, 0},  {"1abc", false, 0},     {"0x10", false, 0},
      {"inf", false, 0},   {"nan", false, 0},  {"-", false, 0},        {"1e400", false, 0},
      {"--1", false, 0},   {"true", false, 0}, {"1 2", false, 0},
  };
  for (const auto& c : cases) {
    sdk::RemoteValue v{c.text};
    if (c.number)
      EXPECT_DOUBLE_EQ(v.doubleValue(), c.value) << '"' << c.text << '"';
    else
      EXPECT_THROW(v.doubleValue(), sdk::RemoteValueError) << '"' << c.text << '"';
  }
}

TEST(RemoteValue, IntegerReadingTruncatesTowardsZeroWithinThirtyTwoBits) {
  EXPECT_EQ(sdk::RemoteValue("2.9").intValue(), 2);
  EXPECT_EQ(sdk::RemoteValue("-2.9").intValue(), -2);
  // The fraction is dropped before the range matters: 2147483647.9 becomes the largest int, while
  // 2147483648 is one too many and throws.
  EXPECT_EQ(sdk::RemoteValue("2147483647.9").intValue(), 2147483647);
  EXPECT_EQ(sdk::RemoteValue("-2147483648").intValue(), -2147483647 - 1);
  EXPECT_THROW(sdk::RemoteValue("2147483648").intValue(), sdk::RemoteValueError);
  EXPECT_THROW(sdk::RemoteValue("-1e10").intValue(), sdk::RemoteValueError);
  EXPECT_THROW(sdk::RemoteValue("").intValue(), sdk::RemoteValueError);
}

TEST(RemoteDocument, TextsStayAsTheyAreAndOtherValuesBecomeCompactJson) {
  auto values = sdk::RemoteDocument::parse(
      R"({"isShowOA": 1, "ratio": 2.9, "name": "x y", "empty": "", "flag": true,
          "my_mediation": {"typeMediation": 1, "idFA": "a"}, "list": [1, 2], "nothing": null})");
  ASSERT_TRUE(values);
  EXPECT_EQ(values->at("isShowOA"), "1");
  EXPECT_EQ(values->at("ratio"), "2.9");
  EXPECT_EQ(values->at("name"), "x y");
  EXPECT_EQ(values->at("empty"), "");
  EXPECT_EQ(values->at("flag"), "true");
  // Members come out sorted by name, so idFA precedes typeMediation although the source has them
  // the other way round.
  EXPECT_EQ(values->at("my_mediation"), R"({"idFA":"a","typeMediation":1})");
  EXPECT_EQ(values->at("list"), "[1,2]");
  EXPECT_EQ(values->at("nothing"), "null");
}

TEST(RemoteDocument, AValueNestedTooDeepToWriteRefusesTheDocument) {
  // 100000 nested arrays are valid JSON but far past the 512 level limit. The harmless isShowOA
  // beside them is not rescued.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  std::string error;
  EXPECT_FALSE(
      sdk::RemoteDocument::parse(R"({"isShowOA": 1, "my_mediation": )" + deep + "}", &error));
  EXPECT_NE(error.find("\"my_mediation\" is nested more than 512 levels deep"), std::string::npos)
      << error;
}

TEST(RemoteDocument, AnythingButAnObjectIsRefused) {
  // Some of these are valid JSON of another kind, such as null and 3; others do not parse, such as
  // the cut object and the single quotes.
  for (const char* text : {"", "[]", "null", "3", "\"x\"", "{\"a\":", "{'a':1}"}) {
    std::string error;
    EXPECT_FALSE(sdk::RemoteDocument::parse(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

}  // namespace
