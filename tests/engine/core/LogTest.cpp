/*
 * Checks a log that passes each line to its registered sinks and also keeps it in a bounded
 * history that can be searched by fragment. Sinks come and go through the id that addSink returns,
 * while the history fills whether or not a sink is present. Each test builds its own log, so ids,
 * limits and kept lines never carry over.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Log;
using engine::LogLevel;

TEST(Log, SinksSeeEveryLineWithItsLevelUntilRemoved) {
  Log log;
  std::vector<std::pair<LogLevel, std::string>> a, b;
  int ia = log.addSink([&](LogLevel l, const std::string& t) { a.emplace_back(l, t); });
  log.addSink([&](LogLevel l, const std::string& t) { b.emplace_back(l, t); });
  log.info("one");
  log.warning("two");
  log.error("three");
  // Removal falls between the third and fourth line, so a ends with three entries while b goes on
  // to four.
  log.removeSink(ia);
  log.removeSink(12345);  // unknown ids are ignored
  log.info("four");
  using P = std::pair<LogLevel, std::string>;
  EXPECT_EQ(a,
            (std::vector<P>{
                {LogLevel::Info, "one"}, {LogLevel::Warning, "two"}, {LogLevel::Error, "three"}}));
  EXPECT_EQ(b.size(), 4u);
  EXPECT_EQ(b.back(), (P{LogLevel::Info, "four"}));
}

TEST(Log, ASinkMayRemoveItselfWhileCalled) {
  Log log;
  int calls = 0, id = 0;
  // The id exists only once addSink has returned, so the lambda reads it by reference when called;
  // a copy would still hold 0.
  id = log.addSink([&](LogLevel, const std::string&) {
    ++calls;
    log.removeSink(id);
  });
  log.info("a");
  log.info("b");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(log.history().size(), 2u);
}

TEST(Log, HistoryKeepsTheNewestLinesUpToItsLimit) {
  Log log;
  log.setHistoryLimit(3);
  for (const char* t : {"a1", "b2", "c3", "d4", "e5"}) log.info(t);
  // Five lines against a limit of 3 push out a1 and b2, leaving c3 at the front and e5 at the
  // back.
  ASSERT_EQ(log.history().size(), 3u);
  EXPECT_EQ(log.history().front().text, "c3");
  EXPECT_EQ(log.history().back().text, "e5");

  // Lowering the limit drops the oldest at once, not one per new line.
  log.setHistoryLimit(1);
  EXPECT_EQ(log.history().size(), 1u);
  log.info("f6");
  ASSERT_EQ(log.history().size(), 1u);
  EXPECT_EQ(log.history().front().text, "f6");

  log.setHistoryLimit(0);  // keeps nothing, sinks still see lines
  int seen = 0;
  log.addSink([&](LogLevel, const std::string&) { ++seen; });
  log.info("g7");
  EXPECT_TRUE(log.history().empty());
  EXPECT_EQ(seen, 1);
}

TEST(Log, ContainsAndCountMatchFragmentsOfKeptLines) {
  Log log;
  log.info("Store: ready");
  log.warning("Store: x.db could not be read; set aside");
  log.error("Ads: no fill");
  EXPECT_TRUE(log.contains("set aside"));
  EXPECT_FALSE(log.contains("SET ASIDE"));  // case matters
  EXPECT_EQ(log.count("Store:"), 2u);
  EXPECT_EQ(log.count("o"), 3u);  // a line counts once however often it matches
  EXPECT_EQ(log.count("absent"), 0u);
  EXPECT_EQ(log.count(""), 3u);
  log.clearHistory();
  EXPECT_FALSE(log.contains("Store"));
  EXPECT_EQ(log.count(""), 0u);
}
