/*
 * Checks that a SqliteStore keeps its values through reopening, killed processes, damaged files
 * and locks held by others. Most tests fill a store in an inner block, let it close at the brace,
 * then open the same path again and compare; others change the file between the two with raw
 * SQLite calls or plain file writes. Opening has three outcomes that the tests tell apart: the
 * file is used, it is renamed aside and a new one started, or the store works in memory only. The
 * shared log is part of the result, since the number of messages is checked too.
 */
#include "engine/store/SqliteStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::SqliteStore;

std::string readFile(const fs::path& p) {
  // Binary mode keeps each byte as it is, which the comparisons of whole database files rely on. A
  // file that cannot be opened reads as an empty string.
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const fs::path& p, const std::string& bytes) {
  // The stream is a temporary, so it is flushed and closed by the end of this statement and the
  // bytes are in the file when the function returns.
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// "<prefix><n>" (spelled out: g++ 12 warns falsely on a literal + std::to_string here).
std::string numbered(const char* prefix, int n) {
  std::string s = prefix;
  s += std::to_string(n);
  return s;
}

std::size_t warningsAndErrors(const Log& log) {
  std::size_t n = 0;
  // The comparison adds 1 for each entry above Info and 0 for the others.
  for (auto& l : log.history()) n += l.level != LogLevel::Info;
  return n;
}

class SqliteStoreTest : public ::testing::Test {
 protected:
  // A test that takes the folder's permissions away gives them back, so that it can go.
  void TearDown() override {
    // The error_code form does not throw, so a folder that cannot be changed does not turn the
    // clean-up into a failure.
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
  }
  // Reads path at the time of the call, so a test can point it elsewhere first. The store gets the
  // fixture's log, which then gathers the messages of each store opened this way.
  std::unique_ptr<SqliteStore> open() { return SqliteStore::open(path, log); }

  // The order of these members matters: dir is built from folder and path from dir. The log is
  // declared last, so it is destroyed first; stores are locals of the tests and are gone by then.
  tide_test::TempFolder folder{"tide-store"};
  fs::path dir = folder.path();
  std::string path = (dir / "store.db").string();
  Log log;
};

TEST_F(SqliteStoreTest, ValuesKeepAcrossReopen) {
  // Larger than SQLite's biggest page size of 65536 bytes, so this value has to be spread over
  // several pages.
  const std::string big(300000, 'x');
  {
    auto s = open();
    ASSERT_TRUE(s->persistent());
    s->setInt("UnlockedLevels", 4);
    s->setFloat("SoundVolume", 0.8f);
    s->setString("FIRST_PLAY_DATE_KEY", "2026-01-31");
    s->setString("big", big);
    s->setInt("gone", 1);
    s->deleteKey("gone");
    // The same key changes type: afterwards the int read must give its default and the string read
    // the text, so one key holds one value.
    s->setInt("replaced", 1);
    s->setString("replaced", "text");
  }
  auto s = open();
  EXPECT_EQ(s->getInt("UnlockedLevels"), 4);
  EXPECT_EQ(s->getFloat("SoundVolume"), 0.8f);
  EXPECT_EQ(s->getString("FIRST_PLAY_DATE_KEY"), "2026-01-31");
  EXPECT_EQ(s->getString("big"), big);
  EXPECT_FALSE(s->hasKey("gone"));
  EXPECT_EQ(s->getInt("replaced", -1), -1);
  EXPECT_EQ(s->getString("replaced"), "text");
  // The counter belongs to the opened store, and filling it from the file must leave it at 0.
  EXPECT_EQ(s->writeCount(), 0) << "loading is not writing";
  EXPECT_EQ(warningsAndErrors(log), 0u);
  EXPECT_TRUE(s->setAsidePath().empty());
}

TEST_F(SqliteStoreTest, DeleteAllKeepsAcrossReopen) {
  {
    auto s = open();
    s->setInt("a", 1);
    s->setString("b", "2");
    s->deleteAll();
    // Written after the wipe, so the deletion must reach the file before this entry and not
    // swallow it.
    s->setInt("c", 3);
  }
  auto s = open();
  EXPECT_FALSE(s->hasKey("a"));
  EXPECT_FALSE(s->hasKey("b"));
  EXPECT_EQ(s->getInt("c"), 3);
}

TEST_F(SqliteStoreTest, KeysAreDataNotSql) {
  // Pairs that a careless key would merge: "nul" equals the first part of the ten-byte key if text
  // ends at the zero byte, and the two check_point keys differ only in case.
  const std::vector<std::string> keys = {"",
                                         "it's",
                                         "say \"hi\"",
                                         "'); DROP TABLE entries; --",
                                         std::string("nul\0inside", 10),
                                         "nul",
                                         "check_point_level3",
                                         "Check_Point_Level3",
                                         "clé ✓"};
  {
    auto s = open();
    // Values start at 100 and differ for each key, so two merged keys show up as a wrong number
    // and a lost one as -1.
    for (std::size_t i = 0; i < keys.size(); ++i) s->setInt(keys[i], static_cast<int>(i) + 100);
  }
  auto s = open();
  for (std::size_t i = 0; i < keys.size(); ++i)
    EXPECT_EQ(s->getInt(keys[i], -1), static_cast<int>(i) + 100) << "key #" << i;
  EXPECT_EQ(warningsAndErrors(log), 0u);
}

TEST_F(SqliteStoreTest, NonFiniteFloatsKeepAcrossReopen) {
  {
    auto s = open();
    // SQLite turns a NaN bound as a double into NULL, so it needs a form of its own in the file.
    // Reading it with a default of 1 shows that the key was found.
    s->setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    s->setFloat("inf", -std::numeric_limits<float>::infinity());
  }
  auto s = open();
  EXPECT_TRUE(std::isnan(s->getFloat("nan", 1.f)));
  EXPECT_EQ(s->getFloat("inf"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(warningsAndErrors(log), 0u);
}

TEST_F(SqliteStoreTest, FlushFoldsTheJournalIntoTheFile) {
  auto s = open();
  for (int i = 0; i < 50; ++i) s->setInt(numbered("k", i), i);
  // The writes first land in the "-wal" file beside the database, so this shows there is something
  // for flush to fold.
  EXPECT_GT(fs::file_size(path + "-wal"), 0u);
  s->flush();
  // Folding empties the journal but leaves the file in place, since the store is still open.
  EXPECT_EQ(fs::file_size(path + "-wal"), 0u);
  // The main file alone now holds the values: a copy of it opens with all of them.
  fs::copy_file(path, dir / "copy.db");
  // The copy has no "-wal" next to it, so anything still only in the journal would be absent here.
  auto copy = SqliteStore::open((dir / "copy.db").string(), log);
  EXPECT_EQ(copy->getInt("k49"), 49);
  EXPECT_EQ(warningsAndErrors(log), 0u);
}

TEST_F(SqliteStoreTest, MissingFoldersAreCreated) {
  // Neither "a" nor "b" exists yet, so opening must create two levels of folders.
  path = (dir / "a" / "b" / "store.db").string();
  {
    auto s = open();
    EXPECT_TRUE(s->persistent());
    s->setInt("x", 1);
  }
  EXPECT_EQ(open()->getInt("x"), 1);
}

// The child writes, reports each write once it has returned, and is killed without warning:
// every reported write must be in the file, and the file must open cleanly.
TEST_F(SqliteStoreTest, EveryReportedWriteSurvivesAKillDuringAStreamOfWrites) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "needs fork, which WebAssembly lacks";
#endif
  int expected = 0;
  for (int round = 0; round < 5; ++round) {
    // fds[0] is the reading end and fds[1] the writing end; the child sends the number of each
    // finished write through it.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child must not leave this branch: it ends by _exit or by the signal, so it does not run
    // the rest of the test or the fixture's clean-up on the shared folder.
    if (child == 0) {
      close(fds[0]);
      // A log filled in the child stays in the child's memory, so the fixture's log could not
      // report anything from it.
      Log childLog;
      auto s = SqliteStore::open(path, childLog);
      // Distinct exit codes, 3 here and 4 below, appear in the parent's "child status" message
      // when the child ends by itself.
      if (!s->persistent()) _exit(3);
      // Continues from the value the previous round left in the file, so the counter grows over
      // all rounds.
      for (int i = s->getInt("counter") + 1;; ++i) {
        s->setInt("counter", i);
        s->setString("label", numbered("n", i));
        // Sent only after both setters have returned. A report is a few bytes, which a pipe passes
        // on whole, so the parent cannot read half a number.
        if (write(fds[1], &i, sizeof i) != sizeof i) _exit(4);
      }
    }
    // The parent must drop its copy of the writing end: otherwise read would not see the end of
    // the pipe after the child dies, and the draining loop would wait forever.
    close(fds[1]);
    int last = 0, got = 0;
    // Let it run for a varying number of writes, then kill it right after one returned.
    for (int n = 0; n < 20 + 37 * round && read(fds[0], &got, sizeof got) == sizeof got; ++n)
      last = got;
    // Up to 20, 57, 94, 131 and 168 reports are read before the kill, depending on the round.
    // Reports sent meanwhile are still in the pipe and are drained next, so last becomes the final
    // one.
    kill(child, SIGKILL);
    while (read(fds[0], &got, sizeof got) == sizeof got) last = got;
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Any end other than SIGKILL means the child stopped by itself, and the round proved nothing
    // about being killed.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    // Each round must get past the one before, so an old value left in the file cannot pass for a
    // new one.
    ASSERT_GT(last, expected);

    auto s = open();
    int counter = s->getInt("counter");
    // The write after the last report may have committed too, before the kill landed.
    EXPECT_TRUE(counter == last || counter == last + 1) << counter << " vs reported " << last;
    std::string label = s->getString("label");
    // Checked apart from the counter, since the two are separate writes: a kill between them
    // leaves the counter at last + 1 and the label at last.
    EXPECT_TRUE(label == numbered("n", last) || label == numbered("n", last + 1)) << label;
    EXPECT_TRUE(s->setAsidePath().empty());
    expected = last;
  }
  EXPECT_EQ(warningsAndErrors(log), 0u);
}

TEST_F(SqliteStoreTest, AWriteSurvivesTheProcessKillingItselfRightAfter) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "needs fork, which WebAssembly lacks";
#endif
  for (int round = 1; round <= 4; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Log childLog;
      auto s = SqliteStore::open(path, childLog);
      // The value depends on the round, so round 3 must read 30 and cannot pass with the 20 of
      // round 2.
      s->setInt("cups", round * 10);
      s->setString("OWNED_PETS", numbered("{\"", round) + "\":1}");
      // No destructor or flush runs between the last setter and the signal, so the setters alone
      // must have handed the data to the system.
      kill(getpid(), SIGKILL);
      _exit(5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    auto s = open();
    EXPECT_EQ(s->getInt("cups"), round * 10);
    EXPECT_EQ(s->getString("OWNED_PETS"), numbered("{\"", round) + "\":1}");
  }
  EXPECT_EQ(warningsAndErrors(log), 0u);
}

// Makes a real store file with enough entries to span many pages, folded into the main file.
void makeFullStore(const std::string& path) {
  // A log of its own keeps the fixture's history free of anything said while the file is prepared.
  Log log;
  auto s = SqliteStore::open(path, log);
  // 400 values of 200 bytes are 80,000 bytes of text alone, enough for halving the file or
  // overwriting its middle to hit real entries. The store closes on return, which leaves the
  // caller a single file to damage.
  for (int i = 0; i < 400; ++i) s->setString(numbered("key", i), std::string(200, 'v'));
}

// A valid SQLite file whose "entries" table has other columns: the table's name alone must not
// make it pass as a store. A failed assert here only returns from this helper.
void makeForeignDatabase(const std::string& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(
          db, "CREATE TABLE entries(name TEXT, score REAL); INSERT INTO entries VALUES('a', 1)",
          nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(db);
}

// One way to spoil a store file. The name becomes part of the test's name, so it may hold only
// letters and digits; make is a plain function pointer, so the lambdas passed to it cannot
// capture.
struct Damage {
  const char* name;
  void (*make)(const std::string& path);
};

class DamagedStore : public SqliteStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedStore, IsSetAsideUntouchedAndTheStoreStartsFromDefaults) {
  GetParam().make(path);
  ASSERT_TRUE(fs::exists(path));
  // Taken before the store sees the file, so the set-aside copy can be compared byte for byte.
  const std::string original = readFile(path);

  {
    auto s = open();
    EXPECT_TRUE(s->persistent());
    EXPECT_EQ(s->setAsidePath(), path + ".damaged-1");
    EXPECT_FALSE(s->hasKey("key1"));
    // A default of 1 and then a write of 2 let the next opening tell a stored value from a
    // default.
    EXPECT_EQ(s->getInt("UnlockedLevels", 1), 1);
    s->setInt("UnlockedLevels", 2);
  }
  // Exactly one message names the new path, and the next line shows that it is a warning, not an
  // error.
  ASSERT_EQ(log.count("set aside as " + path + ".damaged-1"), 1u);
  EXPECT_EQ(log.history().back().level, LogLevel::Warning);
  EXPECT_TRUE(readFile(path + ".damaged-1") == original) << "the damaged file is kept as it was";

  // The new file is a healthy store.
  log.clearHistory();
  {
    auto s = open();
    EXPECT_EQ(s->getInt("UnlockedLevels"), 2);
    EXPECT_TRUE(s->setAsidePath().empty());
    EXPECT_EQ(warningsAndErrors(log), 0u);
  }

  // Damage again: the first set-aside copy is never overwritten.
  fs::remove(path);
  // The path is free again and the same damage is made anew, so the store must find ".damaged-1"
  // taken and go on to the next number.
  GetParam().make(path);
  auto s = open();
  EXPECT_EQ(s->setAsidePath(), path + ".damaged-2");
  EXPECT_TRUE(readFile(path + ".damaged-1") == original);
}

INSTANTIATE_TEST_SUITE_P(
    Store, DamagedStore,
    ::testing::Values(Damage{"GarbageBytes",
                             [](const std::string& p) {
                               std::string junk;
                               // A fixed sequence, so each run sees the same bytes: 7, 138, 13 and
                               // so on. As 131 is odd, all 256 byte values occur, zero included.
                               for (int i = 0; i < 3000; ++i)
                                 junk += static_cast<char>((i * 131 + 7) % 256);
                               writeFile(p, junk);
                             }},
                      Damage{"TextFile",
                             [](const std::string& p) { writeFile(p, "{\"cups\": 12}\n"); }},
                      Damage{"TruncatedDatabase",
                             [](const std::string& p) {
                               makeFullStore(p);
                               // The header survives and describes more pages than the file now
                               // holds, so looking at the first bytes is not enough to find the
                               // damage.
                               fs::resize_file(p, fs::file_size(p) / 2);
                             }},
                      Damage{"OverwrittenPages",
                             [](const std::string& p) {
                               makeFullStore(p);
                               std::string bytes = readFile(p);
                               // Bytes 4096 to 12287 are replaced and the header before them
                               // stays, so the file still looks like a database at first sight.
                               // The size check keeps a shorter file from being written past its
                               // end.
                               for (std::size_t i = 4096; i < 4096 * 3 && i < bytes.size(); ++i)
                                 bytes[i] = static_cast<char>(0xA5);
                               writeFile(p, bytes);
                             }},
                      Damage{"ForeignDatabase", makeForeignDatabase}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows that do not hold what they were written as, each changed by hand in a healthy store:
// only that row's value is lost or read as it is; the file and every other entry stay.
TEST_F(SqliteStoreTest, ABadRowLosesOnlyItsOwnValue) {
  // One hand-made change: the statement that makes it, the key it touches, what a read must give
  // afterwards, and part of the warning expected at opening.
  struct Row {
    const char* sql;
    const char* key;
    std::function<void(const SqliteStore&)> expect;
    const char* warning;  // null: read as it holds, the checked reader speaks when it is read
  };
  // A number or text of another type than written is still readable through the matching getter.
  // 9000000000 does not fit a 32-bit int, so it is read as a float. A blob, a NULL or a key that
  // is no text loses the entry, while an unknown kind keeps the value 9 but is warned about.
  const std::vector<Row> rows = {
      {"UPDATE entries SET value = 20.5 WHERE key = 'CUPS'", "CUPS",
       [](const SqliteStore& s) { EXPECT_FLOAT_EQ(s.getFloat("CUPS", -1), 20.5f); }, nullptr},
      {"UPDATE entries SET value = 9000000000 WHERE key = 'CUPS'", "CUPS",
       [](const SqliteStore& s) { EXPECT_FLOAT_EQ(s.getFloat("CUPS", -1), 9e9f); }, nullptr},
      {"UPDATE entries SET value = '12' WHERE key = 'CUPS'", "CUPS",
       [](const SqliteStore& s) { EXPECT_EQ(s.getString("CUPS"), "12"); }, nullptr},
      {"UPDATE entries SET value = 3 WHERE key = 'SCORE'", "SCORE",
       [](const SqliteStore& s) { EXPECT_EQ(s.getInt("SCORE", -1), 3); }, nullptr},
      {"UPDATE entries SET value = x'00ff' WHERE key = 'CUPS'", "CUPS",
       [](const SqliteStore& s) { EXPECT_FALSE(s.hasKey("CUPS")); }, "\"CUPS\" in"},
      {"UPDATE entries SET value = NULL WHERE key = 'CUPS'", "CUPS",
       [](const SqliteStore& s) { EXPECT_FALSE(s.hasKey("CUPS")); }, "holds nothing"},
      {"UPDATE entries SET kind = 7 WHERE key = 'UnlockedLevels'", "UnlockedLevels",
       [](const SqliteStore& s) { EXPECT_EQ(s.getInt("UnlockedLevels"), 9); }, "unknown kind"},
      {"UPDATE entries SET kind = 'x' WHERE key = 'UnlockedLevels'", "UnlockedLevels",
       [](const SqliteStore& s) { EXPECT_EQ(s.getInt("UnlockedLevels"), 9); }, "unknown kind"},
      {"INSERT INTO entries VALUES(x'41', 0, 1)", "A",
       [](const SqliteStore& s) { EXPECT_FALSE(s.hasKey("A")); }, "key is not a text"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.sql);
    // Each row starts from a new file, so the changes do not add up. Variables of the previous
    // round are gone by now, its open store included.
    fs::remove(path);
    {
      Log quiet;
      auto s = SqliteStore::open(path, quiet);
      s->setInt("CUPS", 20);
      s->setInt("UnlockedLevels", 9);
      s->setFloat("SCORE", 250);
      s->setString("OWNED_PETS", "[1,2]");
    }
    // The store has closed at the brace above, so this second connection sees its values and holds
    // no lock against it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, row.sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    // The fixture's log is shared by all rows; without this the count below would include the
    // warnings of earlier ones.
    log.clearHistory();
    auto s = open();
    EXPECT_TRUE(s->persistent());
    EXPECT_TRUE(s->setAsidePath().empty()) << "the file is not set aside";
    row.expect(*s);
    for (const char* other : {"CUPS", "UnlockedLevels", "SCORE"}) {
      // Compares the text, since comparing two char pointers would test addresses. For the
      // inserted key "A" nothing is skipped and all three must be there.
      if (other == std::string(row.key)) continue;
      EXPECT_TRUE(s->hasKey(other)) << other;
    }
    EXPECT_EQ(s->getString("OWNED_PETS"), "[1,2]");
    EXPECT_EQ(warningsAndErrors(log), row.warning ? 1u : 0u);
    if (row.warning) {
      EXPECT_TRUE(log.contains(row.warning));
    }
  }
}

TEST_F(SqliteStoreTest, AnEmptyFileIsANewStoreNotADamagedOne) {
  writeFile(path, "");
  {
    // SQLite takes a file of zero bytes as a new database, so nothing in it needs keeping.
    auto s = open();
    EXPECT_TRUE(s->persistent());
    EXPECT_TRUE(s->setAsidePath().empty());
    s->setInt("x", 9);
  }
  EXPECT_EQ(open()->getInt("x"), 9);
  EXPECT_EQ(warningsAndErrors(log), 0u);
}

TEST_F(SqliteStoreTest, AFileWithoutReadPermissionIsSetAside) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user";
  makeFullStore(path);
  // Only the file is locked, not its folder, so it can still be renamed though it cannot be read.
  fs::permissions(path, fs::perms::none);
  auto s = open();
  EXPECT_TRUE(s->persistent());
  EXPECT_EQ(s->setAsidePath(), path + ".damaged-1");
  EXPECT_TRUE(fs::exists(path + ".damaged-1"));
  EXPECT_EQ(log.count("set aside"), 1u);
}

// The same refusal to open an existing file, made in a way that binds the super-user too: the
// file is a healthy store in WAL mode, but a folder stands where its journal must be opened.
TEST_F(SqliteStoreTest, AFileWhoseJournalCannotBeOpenedIsSetAsideWithIt) {
  makeFullStore(path);
  const std::string original = readFile(path);
  // SQLite needs a plain file under this name for a WAL database, so opening fails although the
  // main file is intact.
  fs::create_directory(path + "-wal");
  // A file inside shows later that the folder was moved whole, not deleted or created anew.
  writeFile(path + "-wal/inside", "kept");
  {
    auto s = open();
    EXPECT_TRUE(s->persistent());
    EXPECT_EQ(s->setAsidePath(), path + ".damaged-1");
    EXPECT_EQ(log.count("set aside"), 1u);
    EXPECT_FALSE(s->hasKey("key0")) << "the new store starts empty";
    s->setInt("cups", 5);
  }
  EXPECT_TRUE(readFile(path + ".damaged-1") == original) << "the set-aside file is as it was";
  EXPECT_EQ(readFile(path + ".damaged-1-wal/inside"), "kept") << "the folder moved along";
  EXPECT_EQ(open()->getInt("cups"), 5);

  // Nothing was lost: once the folder is out of the way the set-aside copy opens with every value.
  fs::remove_all(path + ".damaged-1-wal");
  // Keeps messages from opening the set-aside copy out of the fixture's log.
  Log other;
  EXPECT_EQ(SqliteStore::open(path + ".damaged-1", other)->getString("key399"),
            std::string(200, 'v'));
}

TEST_F(SqliteStoreTest, FallsBackToMemoryWhenNoFileCanBeMade) {
  // A folder where the file should be (left alone), and a path below a plain file.
  fs::create_directory(path);
  writeFile(dir / "plain", "x");
  // The first path is itself a folder; the second needs "plain" to be a folder, which it is not.
  // So neither can be opened nor have a new file put in its place.
  for (const std::string& where : {path, (dir / "plain" / "store.db").string()}) {
    log.clearHistory();
    auto s = SqliteStore::open(where, log);
    EXPECT_FALSE(s->persistent()) << where;
    // An assert, because the lines below read entry 0 of the history.
    ASSERT_EQ(log.history().size(), 1u) << where;
    EXPECT_EQ(log.history()[0].level, LogLevel::Error);
    EXPECT_NE(log.history()[0].text.find("memory only"), std::string::npos);
    s->setInt("cups", 3);  // still works for this run
    EXPECT_EQ(s->getInt("cups"), 3);
    // Writes are counted in memory-only mode as well.
    EXPECT_EQ(s->writeCount(), 1);
    // Must be harmless with no file behind the store.
    s->flush();
  }
  EXPECT_TRUE(fs::is_directory(path));
  EXPECT_EQ(readFile(dir / "plain"), "x");
}

TEST_F(SqliteStoreTest, AFileHeldByAnotherWriterIsNotSetAside) {
  makeFullStore(path);
  // A raw connection stands in for the second program; the makeFullStore call above has already
  // closed its own store.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  // Hold an exclusive lock, as a second copy of the game in the middle of a write would.
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  {
    auto s = open();
    // A busy file is not a damaged one: the store falls back to memory and leaves the file where
    // it is.
    EXPECT_FALSE(s->persistent());
    EXPECT_TRUE(s->setAsidePath().empty());
    EXPECT_EQ(log.count("memory only"), 1u);
  }
  // Ends the transaction; closing the connection then gives up the lock that exclusive mode would
  // keep, so the last opening can succeed.
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_FALSE(fs::exists(path + ".damaged-1"));
  EXPECT_EQ(open()->getString("key399"), std::string(200, 'v'));
}

// A file the game may read but not write (another program holds its write lock): the failures
// are said once, the values stay in memory, and the first write that works again says so.
TEST_F(SqliteStoreTest, WritesThatFailAreSaidOnceUntilOneSucceeds) {
  auto s = open();
  s->setInt("cups", 1);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  // Takes the write lock at once, without waiting for a first write, so each write of the store
  // from here on is refused.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  for (int i = 2; i <= 21; ++i) s->setInt("cups", i);
  s->setString("name", "x");
  // 20 writes for the values 2 to 21 and one for "name" make 21, yet only one message is logged.
  EXPECT_EQ(s->failedWrites(), 21);
  EXPECT_EQ(log.count("could not"), 1u);
  EXPECT_EQ(s->getInt("cups"), 21);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // The lock is gone, so this write goes through and reports the 21 failures before it.
  s->setInt("cups", 30);
  EXPECT_EQ(log.count("again, after 21 failed writes"), 1u);
  s.reset();
  auto again = open();
  EXPECT_EQ(again->getInt("cups"), 30);
  // Failed writes are not made up for later: "cups" is right only because it was set again, while
  // "name" lived in memory and is lost.
  EXPECT_FALSE(again->hasKey("name"));
}

}  // namespace

TEST_F(SqliteStoreTest, SyncSyncsTheJournalOnlyAfterWritesAndFoldsItOnceItHasGrown) {
  auto s = open();
  s->sync();
  EXPECT_EQ(s->journalSyncs(), 0) << "nothing written";
  s->setInt("cups", 3);
  s->sync();
  s->sync();
  // The second sync finds nothing new since the first and must not count.
  EXPECT_EQ(s->journalSyncs(), 1);
  EXPECT_GT(fs::file_size(path + "-wal"), 0u) << "a sync alone leaves the journal in place";

  // Enough writes: the sync folds them into the main file, which alone then holds them.
  for (long long i = 0; i < SqliteStore::kSyncCheckpointWrites; ++i)
    s->setInt(numbered("k", static_cast<int>(i)), static_cast<int>(i));
  // The loop alone reaches the threshold, so this sync both counts as the second one and folds the
  // journal.
  s->sync();
  EXPECT_EQ(s->journalSyncs(), 2);
  fs::copy_file(path, dir / "copy.db");
  auto copy = SqliteStore::open((dir / "copy.db").string(), log);
  // Copied without its journal while the store is still open, so the key must come from the main
  // file. It exists only if the threshold is at least 500.
  EXPECT_EQ(copy->getInt("k499"), 499);
  EXPECT_EQ(copy->getInt("cups"), 3);
  EXPECT_EQ(warningsAndErrors(log), 0u);
}
