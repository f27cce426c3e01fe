/*
 * Runs StoreReader over a memory store prepared by tables of cases, and checks the answer, the log
 * and that the store is left as it was. Each case writes at most one value under "k"; the faults
 * template then builds a reader, runs the read handed to it and compares the outcome with the row.
 * Faults come back as lines of text, so a test passes when the list equals an empty one and
 * otherwise prints the failing cases by name. The last test looks at how awkward text is quoted
 * inside a warning.
 */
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

// One row of a table. The expected answer is a double so that the same row type serves integer and
// float reads, since both convert to double without loss.
struct Held {
  const char* name;
  std::function<void(MemoryStore&)> write;
  double expected;      // what the reader answers
  const char* warning;  // fragment of the one warning, or null when none is due
};

using Faults = std::vector<std::string>;

// Reads "k" from a store holding what each case writes and answers what went wrong, a line a
// fault: a wrong answer, a missing, extra or wrong warning, or a write made by reading.
template <class Read>
Faults faults(const std::vector<Held>& cases, Read read) {
  Faults out;
  for (const Held& c : cases) {
    // A fresh store and log for each case keep values and warnings from leaking into the next one.
    MemoryStore store;
    // A neighbour key shows whether reading "k" disturbs anything else. It also accounts for the
    // fixed 1 in the write count below.
    store.setInt("other", 5);
    c.write(store);
    Log log;
    const std::string name = c.name;
    double got = read(StoreReader(store, log));
    // The comparison is exact, so fractional answers in the tables are ones a float holds exactly,
    // such as 0.25 or 0.75. A NaN answer differs from every number and is therefore reported too.
    if (got != c.expected)
      out.push_back(name + ": answered " + std::to_string(got) + ", not " +
                    std::to_string(c.expected));
    const auto& h = log.history();
    if (c.warning) {
      // The size is tested first, so that the entry is looked at only when there is exactly one.
      if (h.size() != 1)
        out.push_back(name + ": " + std::to_string(h.size()) + " log lines, not one warning");
      else if (h[0].level != engine::LogLevel::Warning ||
               h[0].text.find(c.warning) == std::string::npos)
        out.push_back(name + ": logged \"" + h[0].text + "\", not a warning with \"" + c.warning +
                      "\"");
    } else if (!h.empty()) {
      out.push_back(name + ": logged \"" + h[0].text + "\" where nothing was due");
    }
    if (store.getInt("other") != 5) out.push_back(name + ": reading changed another key");
    // One write for "other" plus one for the case itself; the comparison adds 1 or 0. Only the
    // case named "Missing" may write nothing, so renaming it, or adding another case without a
    // write, would report a false fault.
    if (store.writeCount() != 1 + (name != "Missing"))
      out.push_back(name + ": reading wrote to the store");
  }
  return out;
}

// A number outside the range goes to the nearer bound, so 57 gives 10 and -4 gives 1, while a
// missing key, NaN or text that is not wholly a number gives the fallback. Decimals are rounded,
// 6.6 to 7. A value of another kind warns even when it is usable as it stands, like 6.0; a missing
// key does not.
TEST(StoreReader, IntegersOutOfRangeOrOfAnotherKindAreReplacedWithOneWarning) {
  // These helpers return a writer that holds its value by copy, because it runs later, inside
  // faults.
  auto put = [](auto v) { return [v](MemoryStore& s) { s.setInt("k", v); }; };
  auto putF = [](float v) { return [v](MemoryStore& s) { s.setFloat("k", v); }; };
  auto putS = [](const char* v) { return [v](MemoryStore& s) { s.setString("k", v); }; };
  const int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  // Range 1..10, fallback 3.
  const std::vector<Held> cases = {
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
  };
  EXPECT_EQ(faults(cases, [](const StoreReader& r) { return r.getInt("k", 3, 1, 10); }), Faults{});
}

// Both bounds belong to the range and pass silently. Infinities go to the bound on their side, but
// NaN has no nearer bound and gets the fallback, whether it was stored as a float or as the text
// "nan".
TEST(StoreReader, FloatsOutOfRangeNotFiniteOrOfAnotherKindAreReplacedWithOneWarning) {
  auto put = [](float v) { return [v](MemoryStore& s) { s.setFloat("k", v); }; };
  auto putI = [](int v) { return [v](MemoryStore& s) { s.setInt("k", v); }; };
  auto putS = [](const char* v) { return [v](MemoryStore& s) { s.setString("k", v); }; };
  // Range 0..1, fallback 0.5.
  const std::vector<Held> cases = {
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
  };
  EXPECT_EQ(faults(cases, [](const StoreReader& r) { return r.getFloat("k", 0.5f, 0, 1); }),
            Faults{});
}

TEST(StoreReader, ALongOrControlTextIsShownShortAndOnOneLine) {
  MemoryStore store;
  // 201 characters, far beyond the 40 that the warning is expected to show before its dots.
  store.setString("k", std::string(200, 'x') + "\n");
  store.setString("j", "a\nb\tc");
  Log log;
  StoreReader reader(store, log);
  // Neither text is a number, so both reads answer the fallback 0 and log one entry each. The
  // order of the reads decides which entry is looked at below: "k" first, then "j".
  EXPECT_EQ(reader.getInt("k", 0, 0, 9), 0);
  EXPECT_EQ(reader.getInt("j", 0, 0, 9), 0);
  // An assertion that stops the test here, since the next checks index both entries.
  ASSERT_EQ(log.history().size(), 2u);
  EXPECT_NE(log.history()[0].text.find("\"" + std::string(40, 'x') + "...\""), std::string::npos)
      << log.history()[0].text;
  // Each control character becomes one question mark, so "a", newline, "b", tab, "c" reads a?b?c
  // and the entry stays on one line.
  EXPECT_NE(log.history()[1].text.find("\"a?b?c\""), std::string::npos) << log.history()[1].text;
}

}  // namespace
