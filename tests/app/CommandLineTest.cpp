/*
 * Runs CommandLine::parse on literal argument lists and checks both of its outputs: the parsed
 * settings on success, the error text on refusal. The last test compares usage() with the options
 * table in the README, character by character.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

TEST(CommandLine, ReadsEverySetting) {
  std::string error;
  auto c = CommandLine::parse(
      {"--headless", "--seconds", "120.5", "--seed", "42", "--data-dir", "/tmp/d",
       "--remote-config", "http://127.0.0.1:8080/rc.json", "--ads-profile", "p.json",
       "--summary-json", "s.json", "--size", "1920x1080"},
      &error);
  ASSERT_TRUE(c) << error;
  EXPECT_TRUE(c->headless);
  EXPECT_DOUBLE_EQ(c->seconds, 120.5);
  EXPECT_EQ(c->seed, 42u);
  EXPECT_EQ(c->dataDir, "/tmp/d");
  EXPECT_EQ(c->remoteConfig, "http://127.0.0.1:8080/rc.json");
  EXPECT_EQ(c->adsProfile, "p.json");
  EXPECT_EQ(c->summaryJson, "s.json");
  EXPECT_EQ(c->width, 1920);
  EXPECT_EQ(c->height, 1080);
  // Notifications were not asked for above, so they must be off; the second parse turns them on.
  EXPECT_FALSE(c->notifications);
  auto plan = CommandLine::parse({"--notifications", "--data-dir", "/tmp/d"}, &error);
  ASSERT_TRUE(plan) << error;
  EXPECT_TRUE(plan->notifications);
}

TEST(CommandLine, RefusesBadInputWithAMessage) {
  // The rows cover a missing value, numbers that are negative, zero or not numeric, a malformed or
  // tiny size, a flag where a value belongs, and an unknown flag.
  const std::vector<std::vector<std::string>> bad = {
      {"--seconds"},
      {"--seconds", "-3"},
      {"--seconds", "abc"},
      {"--seconds", "nan"},
      {"--seed", "-1"},
      {"--frames", "0"},
      {"--size", "100"},
      {"--size", "10x10"},
      {"--data-dir", "--headless"},
      {"--fly"},
      {"--screenshot", "s.png", "--screen", "lobby"},
      {"--screen", "shop"},
  };
  for (const auto& args : bad) {
    // A fresh string for each row, so a message left by an earlier row cannot pass for this one's.
    std::string error;
    EXPECT_FALSE(CommandLine::parse(args, &error)) << args[0];
    EXPECT_FALSE(error.empty()) << args[0];
  }
}

TEST(CommandLine, ReadsTheFlagsThatEndARunEarly) {
  std::string error;
  auto c = CommandLine::parse({"--version", "--icon", "icon.png"}, &error);
  ASSERT_TRUE(c) << error;
  EXPECT_TRUE(c->version);
  EXPECT_EQ(c->icon, "icon.png");
  EXPECT_TRUE(c->contentDir.empty()) << "content is found, not assumed in the working folder";
  EXPECT_FALSE(CommandLine::parse({"--headless", "--screenshot", "s.png"}, &error))
      << "a screenshot of a headless session would silently write nothing";
  auto shot = CommandLine::parse({"--screenshot", "s.png", "--screen", "claim"}, &error);
  ASSERT_TRUE(shot) << error;
  EXPECT_EQ(shot->screen, "claim");
}

// The README's options table is the --help text, so neither can change without the other.
TEST(CommandLine, TheReadmeShowsTheHelpText) {
  std::ifstream in(std::string(TIDE_SOURCE_DIR) + "/README.md");
  ASSERT_TRUE(in);
  std::stringstream all;
  all << in.rdbuf();
  const std::string readme = all.str();
  // The marker takes in the opening fence and its line break, so adding its size puts start on the
  // first character of the help text.
  const std::string marker = "<!-- tiderun --help -->\n```\n";
  auto start = readme.find(marker);
  ASSERT_NE(start, std::string::npos) << "README lost its options table";
  start += marker.size();
  // Searching from start skips the opening fence, which would otherwise match first.
  auto end = readme.find("```", start);
  ASSERT_NE(end, std::string::npos);
  // The slice runs up to the closing fence and keeps the line break before it, so usage() must end
  // with one as well.
  EXPECT_EQ(readme.substr(start, end - start), CommandLine::usage())
      << "update the README's table from `tiderun --help`";
}
