/*
 * Writes events through EventLog and reads the file back as JSON, one object per line. The tests
 * cover appending across several logs on one file, lines readable while the log is open, a file
 * that cannot be opened, text that is not valid UTF-8, and sessions. A session runs from
 * beginSession to endSession, and the lines between them carry its id, a sequence number and
 * further clock readings.
 */
#include "sdk/analytics/EventLog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/util/Json.h"
#include "tests/support/TempFolder.h"

namespace {

// Throws on a line that is not JSON, and gives an empty list for a file that cannot be opened, so
// callers check the size before they index.
std::vector<nlohmann::json> readLines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

TEST(EventLog, AppendsOneObjectPerLineAndKeepsEarlierSessions) {
  const tide_test::TempFolder folder("tide-eventlog-append");
  const auto dir = folder.path();
  // Nothing here makes the nested folder, so opening the log has to create it.
  auto file = dir / "nested" / "events.jsonl";
  double now = 1.5;
  {
    sdk::EventLog log(file.string(), [&] { return now; });
    ASSERT_TRUE(log.ok()) << log.error();
    log.append("analytics", {{"name", "rw_egg"}, {"params", {{"rw_egg", 1}}}});
  }
  {
    sdk::EventLog log(file.string(), [&] { return now; });
    // Set after the log was built: the line below must show 7.25, because the clock is read at
    // each append and not at opening.
    now = 7.25;
    // Fields may not overwrite the line's own time and kind; a non-object goes under "data".
    log.append("attribution", {{"t", -1}, {"kind", "forged"}, {"revenue", 0.002}});
    log.append("note", nlohmann::json::array({1, 2}));
    // Counts the lines of this log object alone; the file holds three.
    EXPECT_EQ(log.linesWritten(), 2);
  }
  auto lines = readLines(file);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["t"], 1.5);
  EXPECT_EQ(lines[0]["kind"], "analytics");
  EXPECT_EQ(lines[0]["params"]["rw_egg"], 1);
  EXPECT_EQ(lines[1]["t"], 7.25);
  EXPECT_EQ(lines[1]["kind"], "attribution");
  EXPECT_EQ(lines[1]["revenue"], 0.002);
  EXPECT_EQ(lines[2]["data"], nlohmann::json::array({1, 2}));
}

TEST(EventLog, LineIsOnDiskBeforeAppendReturns) {
  const tide_test::TempFolder folder("tide-eventlog-through");
  const auto dir = folder.path();
  auto file = dir / "events.jsonl";
  sdk::EventLog log(file.string());
  log.append("analytics", {{"name", "button_pause"}});
  // Read while the log is still open: a process killed now keeps the line.
  auto lines = readLines(file);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["name"], "button_pause");
}

TEST(EventLog, UnopenableFileReportsAndCarriesOn) {
  const tide_test::TempFolder folder("tide-eventlog-blocked");
  const auto dir = folder.path();
  std::filesystem::create_directories(dir);
  // A folder where the file should be cannot be opened for appending.
  std::filesystem::create_directories(dir / "events.jsonl");
  sdk::EventLog log((dir / "events.jsonl").string());
  EXPECT_FALSE(log.ok());
  EXPECT_NE(log.error().find("events.jsonl"), std::string::npos);
  log.append("analytics", {{"name", "x"}});
  log.flush();
  // The count goes up although the file did not open, so it tells how many lines were appended,
  // not how many reached the disk.
  EXPECT_EQ(log.linesWritten(), 1);
}

TEST(EventLog, InvalidUtf8InATextStillWritesTheLine) {
  const tide_test::TempFolder folder("tide-eventlog-utf8");
  const auto dir = folder.path();
  auto file = dir / "events.jsonl";
  sdk::EventLog log(file.string());
  // The byte 0xff cannot occur in UTF-8, and the JSON library's dump throws on it by default. What
  // the name turns into is left open here; only the line itself has to survive.
  log.append("analytics", {{"name", std::string("bad\xff")}});
  auto lines = readLines(file);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["kind"], "analytics");
}

}  // namespace

TEST(EventLog, SessionLinesCarryBothClocksTheIdAndASequenceBetweenMarkers) {
  const tide_test::TempFolder folder("tide-eventlog-session");
  const auto dir = folder.path();
  auto file = dir / "events.jsonl";
  double game = 0, real = 0;
  {
    sdk::EventLog log(file.string());
    log.append("before", {{"x", 1}});
    // Takes the id, the game clock, the real clock and the wall time at the start, then extra
    // fields for the opening marker.
    log.beginSession("abc", {[&] { return game; }, [&] { return real; }, 1000.0}, {{"user", "u1"}});
    game = 2;
    real = 5;
    // The caller's own seq and session must lose to those of the log, as the loop below checks.
    log.append("analytics", {{"name", "ads_show"}, {"seq", 99}, {"session", "forged"}});
    log.endSession({{"frames", 300}});
    log.append("after");
  }
  auto lines = readLines(file);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_FALSE(lines[0].contains("session"));
  EXPECT_EQ(lines[1]["kind"], "session_begin");
  EXPECT_EQ(lines[1]["user"], "u1");
  EXPECT_EQ(lines[2]["t"], 2.0);
  EXPECT_EQ(lines[2]["real_t"], 5.0);
  // Wall time follows the real clock, not the game's: 1000 + 5 = 1005.
  EXPECT_EQ(lines[2]["wall"], 1005.0);
  EXPECT_EQ(lines[2]["name"], "ads_show");
  EXPECT_EQ(lines[3]["kind"], "session_end");
  EXPECT_EQ(lines[3]["frames"], 300);
  // The two markers are numbered too: session_begin is 0, the event 1 and session_end 2.
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(lines[i]["session"], "abc");
    EXPECT_EQ(lines[i]["seq"], i - 1);
  }
  EXPECT_FALSE(lines[4].contains("session"));
}
