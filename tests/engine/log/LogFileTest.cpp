/*
 * Checks the way log lines leave the process: cleaned of unfit bytes, written to a session file
 * and echoed to a stream. LogFile and StderrEcho both attach to a log and act on lines logged
 * while they exist, so the scopes here decide when a session or echo ends. Both also hold back
 * output, the file by dropping old sessions and capping long ones, the echo by folding repeats
 * together.
 */
#include "engine/log/LogFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/log/StderrEcho.h"
#include "engine/util/TextFile.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::Log;
namespace fs = std::filesystem;

TEST(Log, EchoedOutsideTextIsCutShortAndMadeValid) {
  struct Case {
    std::string in;
    std::size_t max;
    std::string out;
  };
  // The limit counts bytes, and each bad byte becomes its own U+FFFD, so the two-byte overlong
  // form gives two. Literals are split before "b" because a hex escape would take it in as another
  // digit.
  const Case cases[] = {
      {"plain", 120, "plain"},
      {"caf\xc3\xa9", 120, "caf\xc3\xa9"},
      {"a\xff"
       "b",
       120,
       "a\xef\xbf\xbd"
       "b"},                                                          // not UTF-8
      {"\xc0\xaf", 120, "\xef\xbf\xbd\xef\xbf\xbd"},                  // overlong
      {"\xed\xa0\x80", 120, "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // surrogate
      {"line\nbreak\x1b[0m", 120, "line?break?[0m"},
      {"abcdefgh", 4, "abcd..."},
      {"ab\xc3\xa9", 3, "ab..."},  // never cut inside a character
  };
  for (const Case& c : cases) EXPECT_EQ(Log::quote(c.in, c.max), c.out) << c.in;
  Log log;
  log.warning("two\nlines " + std::string(10000, 'x'));
  // The allowance of 3 is for the "..." that marks a cut line.
  EXPECT_LE(log.history().back().text.size(), Log::kMaxLineBytes + 3);
  EXPECT_EQ(log.history().back().text.find('\n'), std::string::npos);
}

TEST(LogFile, KeepsTheLastSessionsAndEveryLineOfThisOne) {
  const tide_test::TempFolder folder("tide-log");
  const fs::path file = folder / "log.txt";
  for (int session = 1; session <= 6; ++session) {
    Log log;
    // Declared after the log, so the session's file object goes first at the end of each pass,
    // before the next pass opens the same path.
    auto f = engine::LogFile::open(file.string(), log, "run " + std::to_string(session));
    ASSERT_TRUE(f);
    log.info("hello from " + std::to_string(session));
    log.error("fault in " + std::to_string(session));
  }
  std::string text;
  ASSERT_TRUE(engine::readTextFile(file.string(), text));
  // Six runs leave sessions 3 to 6: the current one and the three before it.
  EXPECT_EQ(text.find("run 2\n"), std::string::npos) << "older sessions are dropped";
  for (int session = 3; session <= 6; ++session) {
    EXPECT_NE(text.find("=== session run " + std::to_string(session) + "\n"), std::string::npos);
    EXPECT_NE(text.find("[error] fault in " + std::to_string(session) + "\n"), std::string::npos);
  }
  // A session that writes without end stops at its cap.
  {
    Log log;
    auto f = engine::LogFile::open(file.string(), log, "chatty");
    // At least 2,000,000 bytes of text are offered. The enclosing block ends the session before
    // the file's size is taken.
    for (int i = 0; i < 20000; ++i) log.info(std::string(100, 'c'));
  }
  EXPECT_LT(fs::file_size(file),
            engine::LogFile::kMaxKeptBytes + engine::LogFile::kMaxSessionBytes);
  ASSERT_TRUE(engine::readTextFile(file.string(), text));
  EXPECT_NE(text.find("further lines are not written"), std::string::npos);
  // A file that cannot be written answers null with a reason.
  Log log;
  std::string error;
  EXPECT_FALSE(engine::LogFile::open("/nonexistent-folder/log.txt", log, "x", &error));
  EXPECT_FALSE(error.empty());
}

TEST(StderrEcho, SaysWarningsOnceAndCountsTheRepeatsOfAMinute) {
  char* buffer = nullptr;
  std::size_t size = 0;
  // The stream sets buffer and size when it is flushed or closed, so they are read only after
  // fclose; the buffer is then released with free.
  std::FILE* out = open_memstream(&buffer, &size);
  double now = 0;
  {
    Log log;
    // The echo takes its time from the now variable, so the test moves the clock by hand. The
    // inner scope ends the echo before its stream is closed.
    engine::StderrEcho echo(
        log, false, [&] { return now; }, out);
    log.info("quiet without verbose");
    // Thirteen warnings at 0, 2, ... 24 seconds differ only in their number and count as repeats:
    // the first is printed and 12 are held back.
    for (int i = 1; i <= 13; ++i) {
      log.warning("MAX: load failed, retry in " + std::to_string(i) + " s");
      now += 2;
    }
    log.error("another fault");
    // The clock goes from 26 to 86. The next warning first releases the latest held line, "retry
    // in 13 s", with the count of 12, and then prints itself.
    now += 60;  // the minute is over: the next line tells what was held back
    log.warning("MAX: load failed, retry in 64 s");
  }
  std::fclose(out);
  std::string text(buffer, size);
  std::free(buffer);
  EXPECT_EQ(text,
            "[warn] MAX: load failed, retry in 1 s\n"
            "[error] another fault\n"
            "[warn] MAX: load failed, retry in 13 s (12 more in the last minute)\n"
            "[warn] MAX: load failed, retry in 64 s\n");
}

}  // namespace
