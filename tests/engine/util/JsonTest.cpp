/*
 * Exercises the JSON helpers from text to typed value: parsing with an optional error message,
 * compact writing, caseless member lookup, and conversions to C++ types. Most tests turn a literal
 * into a Json through doc() and then query it. The typed reads combine a lookup with a conversion
 * and answer the caller's fallback when either step gives nothing, while the as... functions
 * convert a bare value and answer an empty optional instead. The tests share no state and can run
 * in any order.
 */
#include "engine/util/Json.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace json = engine::json;
using json::Json;

namespace {

// A literal that does not parse is recorded as a non-fatal failure naming the text, and the null
// Json returned in its place lets the calling test carry on.
Json doc(const char* text) {
  auto parsed = json::parse(text);
  EXPECT_TRUE(parsed.has_value()) << text;
  return parsed.value_or(Json());
}

}  // namespace

TEST(Json, MalformedTextAnswersNothingAndSaysWhy) {
  // The list covers text that ends too early ("[1,2"), text that goes on after a complete value,
  // and spellings JSON does not allow, such as single quotes, a leading zero in 01 and a comma
  // before the closing brace.
  for (const char* text : {"", "   ", "{", "{\"a\":}", "[1,2", "{'a':1}", "{\"a\":1} trailing",
                           "nul", "{\"a\":01}", "\"unterminated", "{\"a\":1,}", "\xff\xfe"}) {
    std::string error;
    EXPECT_FALSE(json::parse(text, &error).has_value()) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
  EXPECT_FALSE(json::parse("{").has_value());  // no error string asked for
}

TEST(Json, DeepNestingParsesWithoutExhaustingTheStack) {
  // With one call per level, 200000 nested arrays would need as many stack frames. The parsed
  // value is also destroyed at the end of the test, so tearing it down has to cope with the same
  // depth.
  const int depth = 200000;
  std::string text(depth, '[');
  text.append(depth, ']');
  auto parsed = json::parse(text);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_TRUE(parsed->is_array());
}

TEST(Json, CompactWritingStopsAtTheDepthItCanWalk) {
  // Builds text nested depth levels deep around inner. An object level opens with its member name,
  // so depth 2 with inner "1" gives {"a":{"a":1}}, while arrays repeat the bare bracket.
  auto nested = [](int depth, char open, const std::string& inner, char close) {
    std::string t;
    for (int i = 0; i < depth; ++i)
      t += open == '{' ? std::string("{\"a\":") : std::string(1, open);
    t += inner;
    t.append(static_cast<std::size_t>(depth), close);
    return t;
  };
  struct Case {
    const char* name;
    std::string text;
    bool written;
  };
  const Case cases[] = {
      {"Scalar", "12.5", true},
      {"Document", R"({"b": [1, {"c": null}], "a": "x"})", true},
      {"ArraysAtTheLimit", nested(json::kMaxWriteDepth, '[', "", ']'), true},
      {"ArraysOneBeyond", nested(json::kMaxWriteDepth + 1, '[', "", ']'), false},
      {"ObjectsOneBeyond", nested(json::kMaxWriteDepth + 1, '{', "1", '}'), false},
      {"DeepInsideAWideList", "[1, 2, " + nested(100000, '[', "", ']') + ", 3]", false},
  };
  for (const Case& c : cases) {
    auto parsed = json::parse(c.text);
    ASSERT_TRUE(parsed) << c.name;
    auto written = json::writeCompact(*parsed);
    ASSERT_EQ(written.has_value(), c.written) << c.name;
    // Only an engaged result may be dereferenced; for refused documents the check above has
    // already said all there is to say.
    if (written) {
      EXPECT_EQ(*written, parsed->dump()) << c.name;
    }
  }
  // Texts with broken UTF-8 are written with the replacement character, not refused.
  EXPECT_EQ(json::writeCompact(json::Json("a\xff")), "\"a\xEF\xBF\xBD\"");
}

TEST(Json, MemberLookupIgnoresCaseAndPrefersTheExactSpelling) {
  // The first two members differ only in case, so the exact spelling must decide between them.
  // Delay has a single spelling and can be reached through any casing.
  Json o = doc(R"({"isShowOA": 1, "ISSHOWOA": 2, "Delay": 3, "listManualIDFA": [1]})");
  EXPECT_EQ(json::member(o, "isShowOA")->get<int>(), 1);
  EXPECT_EQ(json::member(o, "ISSHOWOA")->get<int>(), 2);
  EXPECT_EQ(json::member(o, "delay")->get<int>(), 3);
  EXPECT_EQ(json::member(o, "DELAY")->get<int>(), 3);
  EXPECT_TRUE(json::member(o, "listmanualidfa")->is_array());
  EXPECT_EQ(json::member(o, "dela"), nullptr);        // no prefix matches
  EXPECT_EQ(json::member(o, "delay "), nullptr);      // nor padding
  EXPECT_EQ(json::member(doc("[1]"), "0"), nullptr);  // not an object
  EXPECT_EQ(json::member(doc("null"), "a"), nullptr);
  // A caseless spelling that matches two members picks one of them, never something else.
  const Json* either = json::member(o, "isshowoa");
  // Has to be fatal, because the next line dereferences the pointer.
  ASSERT_NE(either, nullptr);
  EXPECT_TRUE(either->get<int>() == 1 || either->get<int>() == 2);
}

TEST(Json, CaselessLookupOnlyFoldsAsciiLetters) {
  Json o = doc(R"({"a_b": 1, "Ünit": 2})");
  EXPECT_EQ(json::member(o, "A_B")->get<int>(), 1);
  EXPECT_EQ(json::member(o, "a-b"), nullptr);
  EXPECT_EQ(json::member(o, "ünit"), nullptr);  // bytes beyond ASCII compare as they are
  // Matches although the query is in capitals: the bytes of Ü are the same on both sides and only
  // NIT is folded. In the line above, ü has other bytes than Ü, so nothing is found.
  EXPECT_EQ(json::member(o, "ÜNIT")->get<int>(), 2);
}

namespace {
// One row of the conversion table. The numeric fallbacks -7 and -7.5 are the converted value of no
// row, so seeing them proves that the conversion was refused.
struct Read {
  const char* value;     // JSON text of the member "v"
  int asInt;             // with fallback -7
  double asDouble;       // with fallback -7.5
  bool asBool;           // with fallback true
  const char* asString;  // with fallback "fb"
};
}  // namespace

TEST(Json, TypedReadsConvertNumbersAndFailSoftlyOnOtherKinds) {
  const Read cases[] = {
      {"12", 12, 12.0, true, "fb"},
      {"-3", -3, -3.0, true, "fb"},
      {"0", 0, 0.0, false, "fb"},
      {"2.9", 2, 2.9, true, "fb"},  // towards zero
      {"-2.9", -2, -2.9, true, "fb"},
      {"1e3", 1000, 1000.0, true, "fb"},
      {"true", 1, 1.0, true, "fb"},
      {"false", 0, 0.0, false, "fb"},
      {"\"12\"", -7, -7.5, true, "12"},  // numeric text stays text
      {"\"\"", -7, -7.5, true, ""},
      {"null", -7, -7.5, true, "fb"},
      {"[1]", -7, -7.5, true, "fb"},
      {"{\"x\":1}", -7, -7.5, true, "fb"},
      {"3000000000", -7, 3e9, true, "fb"},  // beyond int
      {"-3000000000", -7, -3e9, true, "fb"},
      {"2147483647", INT_MAX, 2147483647.0, true, "fb"},
      {"-2147483648", INT_MIN, -2147483648.0, true, "fb"},
      {"1e300", -7, 1e300, true, "fb"},
  };
  for (const auto& c : cases) {
    Json o = doc((std::string("{\"v\":") + c.value + "}").c_str());
    SCOPED_TRACE(c.value);
    // Asks for "V" although the member is "v", so the typed read is also shown to use the caseless
    // lookup.
    EXPECT_EQ(json::getInt(o, "V", -7), c.asInt);
    EXPECT_DOUBLE_EQ(json::getDouble(o, "v", -7.5), c.asDouble);
    EXPECT_EQ(json::getBool(o, "v", true), c.asBool);
    EXPECT_EQ(json::getString(o, "v", "fb"), c.asString);
  }
  Json empty = Json::object();
  EXPECT_EQ(json::getInt(empty, "v", 4), 4);
  EXPECT_EQ(json::getDouble(Json(5), "v", 4.5), 4.5);  // not an object
  EXPECT_EQ(json::getString(empty, "v"), "");
  EXPECT_EQ(json::getBool(empty, "v"), false);
}

TEST(Json, Int64ReadsKeepTheirRangeAndRejectWhatDoesNotFit) {
  // "over" is LLONG_MAX plus one and "u64" is the largest unsigned 64-bit value, so both are whole
  // numbers that a signed read must refuse rather than wrap. "big" lies just below 2^63, about
  // 9.22337203685478e18, and still fits.
  Json o = doc(R"({"max": 9223372036854775807, "min": -9223372036854775808,
                   "over": 9223372036854775808, "u64": 18446744073709551615,
                   "big": 9.2233720368547e18, "near": 9.21e18, "huge": 1e19, "neg": -1e19})");
  EXPECT_EQ(json::getInt64(o, "max"), LLONG_MAX);
  EXPECT_EQ(json::getInt64(o, "min"), LLONG_MIN);
  EXPECT_EQ(json::getInt64(o, "over", -1), -1);
  EXPECT_EQ(json::getInt64(o, "u64", -1), -1);
  EXPECT_EQ(json::getInt64(o, "huge", -1), -1);
  EXPECT_EQ(json::getInt64(o, "neg", -1), -1);
  EXPECT_EQ(json::getInt64(o, "near", -1), 9210000000000000000LL);  // representable: kept
  EXPECT_EQ(json::getInt64(o, "big", -1), static_cast<long long>(9.2233720368547e18));
  EXPECT_EQ(json::getInt(o, "max", -1), -1);
  EXPECT_EQ(json::getDouble(o, "u64"), 18446744073709551615.0);
}

TEST(Json, FloatReadsOutOfFloatRangeAnswerTheFallback) {
  // The largest float is about 3.4028e38, so 3.4e38 fits and 1e39 does not. 1e-50 is below the
  // smallest positive float, about 1.4e-45, and becomes zero.
  Json o = doc(R"({"ok": 0.25, "big": 1e39, "small": -1e39, "tiny": 1e-50, "max": 3.4e38})");
  EXPECT_EQ(json::getFloat(o, "ok"), 0.25f);
  EXPECT_EQ(json::getFloat(o, "big", 2.f), 2.f);
  EXPECT_EQ(json::getFloat(o, "small", 2.f), 2.f);
  EXPECT_EQ(json::getFloat(o, "tiny", 2.f), 0.f);  // underflow is a value, not an error
  EXPECT_EQ(json::getFloat(o, "max"), 3.4e38f);
}

TEST(Json, ValueConversionsMatchTheMemberReads) {
  EXPECT_EQ(json::asDouble(Json(true)), 1.0);
  EXPECT_EQ(json::asDouble(Json("1")), std::nullopt);
  // Truncation towards zero gives an engaged optional holding 0, which is different from the empty
  // one that null gives below.
  EXPECT_EQ(json::asInt64(Json(-0.5)), 0);
  EXPECT_EQ(json::asInt64(Json(nullptr)), std::nullopt);
  EXPECT_EQ(json::asString(Json("x")), "x");
  EXPECT_EQ(json::asString(Json(1)), std::nullopt);
}
