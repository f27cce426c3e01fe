#include "engine/store/StoreReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/MemoryStore.h"

namespace {

using engine::Log;
using engine::MemoryStore;
using engine::StoreReader;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Held {
  const char* name;
  std::function<void(MemoryStore&)> write;
  double expected;      // what the reader answers
  const char* warning;  // fragment of the one warning, or null when none is due
};

// Reads "k" from a store holding what the case writes; checks the answer and the log.
template <class Read>
void runCases(const std::vector<Held>& cases, Read read) {
  for (const Held& c : cases) {
    MemoryStore store;
    store.setInt("other", 5);
    c.write(store);
    Log log;
    double got = read(StoreReader(store, log));
    EXPECT_EQ(got, c.expected) << c.name;
    if (c.warning) {
      ASSERT_EQ(log.history().size(), 1u) << c.name;
      EXPECT_EQ(log.history()[0].level, engine::LogLevel::Warning) << c.name;
      EXPECT_NE(log.history()[0].text.find(c.warning), std::string::npos)
          << c.name << ": " << log.history()[0].text;
    } else {
      EXPECT_TRUE(log.history().empty()) << c.name << ": " << log.history()[0].text;
    }
    EXPECT_EQ(store.getInt("other"), 5) << "reading changes nothing: " << c.name;
    EXPECT_EQ(store.writeCount(), 1 + (c.name != std::string("Missing"))) << c.name;
  }
}

TEST(StoreReader, IntegersOutOfRangeOrOfAnotherKindAreReplacedWithOneWarning) {
  auto put = [](auto v) { return [v](MemoryStore& s) { s.setInt("k", v); }; };
  auto putF = [](float v) { return [v](MemoryStore& s) { s.setFloat("k", v); }; };
  auto putS = [](const char* v) { return [v](MemoryStore& s) { s.setString("k", v); }; };
  const int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  // Range 1..10, fallback 3.
  runCases(
      {
          {"Missing", [](MemoryStore&) {}, 3, nullptr},
          {"InRange", put(7), 7, nullptr},
          {"LowestBound", put(1), 1, nullptr},
          {"HighestBound", put(10), 10, nullptr},
          {"Zero", put(0), 1, "\"k\" holds 0; using 1"},
          {"Negative", put(-4), 1, "\"k\" holds -4; using 1"},
          {"Lowest", put(kMin), 1, "using 1"},
          {"Above", put(57), 10, "\"k\" holds 57; using 10"},
          {"Highest", put(kMax), 10, "using 10"},
          {"WholeDecimal", putF(6.0f), 6, "holds the decimal 6; using 6"},
          {"DecimalRounded", putF(6.6f), 7, "using 7"},
          {"DecimalAbove", putF(1e30f), 10, "using 10"},
          {"NaN", putF(kNaN), 3, "holds the decimal nan; using 3"},
          {"Infinity", putF(-kInf), 1, "using 1"},
          {"NumberText", putS(" 8 "), 8, "holds the text \" 8 \"; using 8"},
          {"NumberTextAbove", putS("1000"), 10, "using 10"},
          {"Words", putS("twelve"), 3, "holds the text \"twelve\"; using 3"},
          {"EmptyText", putS(""), 3, "using 3"},
          {"NumberThenWords", putS("4 cups"), 3, "using 3"},
      },
      [](const StoreReader& r) { return r.getInt("k", 3, 1, 10); });
}

TEST(StoreReader, FloatsOutOfRangeNotFiniteOrOfAnotherKindAreReplacedWithOneWarning) {
  auto put = [](float v) { return [v](MemoryStore& s) { s.setFloat("k", v); }; };
  auto putI = [](int v) { return [v](MemoryStore& s) { s.setInt("k", v); }; };
  auto putS = [](const char* v) { return [v](MemoryStore& s) { s.setString("k", v); }; };
  // Range 0..1, fallback 0.5.
  runCases(
      {
          {"Missing", [](MemoryStore&) {}, 0.5, nullptr},
          {"InRange", put(0.25f), 0.25, nullptr},
          {"Zero", put(0), 0, nullptr},
          {"One", put(1), 1, nullptr},
          {"Negative", put(-0.5f), 0, "\"k\" holds -0.5; using 0"},
          {"Above", put(7), 1, "\"k\" holds 7; using 1"},
          {"Huge", put(3e38f), 1, "using 1"},
          {"NaN", put(kNaN), 0.5, "\"k\" holds nan; using 0.5"},
          {"Infinity", put(kInf), 1, "holds inf; using 1"},
          {"MinusInfinity", put(-kInf), 0, "using 0"},
          {"Integer", putI(1), 1, "holds the integer 1; using 1"},
          {"IntegerAbove", putI(40), 1, "using 1"},
          {"NumberText", putS("0.75"), 0.75, "holds the text \"0.75\"; using 0.75"},
          {"NaNText", putS("nan"), 0.5, "using 0.5"},
          {"Words", putS("loud"), 0.5, "holds the text \"loud\"; using 0.5"},
      },
      [](const StoreReader& r) { return r.getFloat("k", 0.5f, 0, 1); });
}

TEST(StoreReader, ALongOrControlTextIsShownShortAndOnOneLine) {
  MemoryStore store;
  store.setString("k", std::string(200, 'x') + "\n");
  store.setString("j", "a\nb\tc");
  Log log;
  StoreReader reader(store, log);
  EXPECT_EQ(reader.getInt("k", 0, 0, 9), 0);
  EXPECT_EQ(reader.getInt("j", 0, 0, 9), 0);
  ASSERT_EQ(log.history().size(), 2u);
  EXPECT_NE(log.history()[0].text.find("\"" + std::string(40, 'x') + "...\""), std::string::npos)
      << log.history()[0].text;
  EXPECT_NE(log.history()[1].text.find("\"a?b?c\""), std::string::npos) << log.history()[1].text;
}

}  // namespace
