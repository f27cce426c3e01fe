// Kills the game at random moments and checks that nothing it had committed was lost.
//
// Each cycle runs `tiderun --headless` on one data folder (sessions go on from each other),
// lets it play for a random moment, freezes it (SIGSTOP), copies the store file and its journal
// and reads every entry from the copy (what is committed at that instant: the copy recovers its
// journal as the next opener will, so a commit written but not yet indexed counts, as it does
// after the kill), then kills it with SIGKILL. After
// the kill the store file must pass SQLite's integrity check, open as the game opens it (not set
// aside, nothing warned), hold exactly the entries read before the kill, and the unlocked maps
// and checkpoints must not be lower than after any earlier cycle.
//
//   tide_crash_harness --binary build/app/tiderun --content content --cycles 400 [--seed N]
//                      [--data DIR] [--max-ms 2500]
// Prints one line per failing cycle and a closing "N passed, N failed" line; status 1 on any
// loss.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/SqliteStore.h"

namespace {

namespace fs = std::filesystem;

// The game being played: a harness stopped by a signal (a test timeout, ^C) takes it along
// rather than leave it running, perhaps frozen.
volatile std::sig_atomic_t playing = 0;

void stopWithTheGame(int signal) {
  if (playing > 0) kill(static_cast<pid_t>(playing), SIGKILL);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

struct Options {
  std::string binary, content, data;
  int cycles = 20;
  unsigned seed = 1;
  int minMs = 30, maxMs = 2500;
};

// Every entry as text ("kind:value"), through a connection of its own; `writable` for a copy,
// whose journal recovery needs to write.
bool readEntries(const std::string& path, std::map<std::string, std::string>& out,
                 std::string& error, bool writable = false) {
  out.clear();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY,
                      nullptr) != SQLITE_OK) {
    error = std::string("cannot open: ") + sqlite3_errmsg(db);
    sqlite3_close(db);
    return false;
  }
  sqlite3_busy_timeout(db, 2000);
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT key, kind, quote(value) FROM entries", -1, &st, nullptr);
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
      out[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
          std::to_string(sqlite3_column_int(st, 1)) + ":" +
          reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
  }
  // No table yet: the game was stopped before it made its store.
  const bool ok = rc == SQLITE_DONE || (rc == SQLITE_ERROR && out.empty());
  if (!ok) error = std::string("cannot read: ") + sqlite3_errmsg(db);
  sqlite3_finalize(st);
  sqlite3_close(db);
  return ok;
}

bool integrityOk(const std::string& path, std::string& verdict) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    verdict = sqlite3_errmsg(db);
    sqlite3_close(db);
    return false;
  }
  sqlite3_stmt* st = nullptr;
  verdict = "no answer";
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    verdict = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return verdict == "ok";
}

// The store and its write-ahead journal as they are on disk now, read from a copy.
bool readFrozen(const std::string& store, const std::string& scratch,
                std::map<std::string, std::string>& out, std::string& error) {
  const std::string copy = scratch + "/frozen.db";
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(copy + suffix, ec);
  fs::copy_file(store, copy, ec);
  if (!ec && fs::exists(store + "-wal")) fs::copy_file(store + "-wal", copy + "-wal", ec);
  if (ec) {
    error = "cannot copy: " + ec.message();
    return false;
  }
  return readEntries(copy, out, error, true);
}

pid_t startGame(const Options& o, int cycle) {
  // The child must not write out what this process still holds in its buffers.
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid != 0) return pid;
  const std::string seed = std::to_string(o.seed * 1000 + static_cast<unsigned>(cycle));
  std::freopen("/dev/null", "w", stdout);
  std::freopen("/dev/null", "w", stderr);
  // A game day: a headless game hour now plays in about a second, and the kill must come while
  // the game is still playing.
  execl(o.binary.c_str(), o.binary.c_str(), "--headless", "--seconds", "86400", "--seed",
        seed.c_str(), "--data-dir", o.data.c_str(), "--content", o.content.c_str(),
        static_cast<char*>(nullptr));
  _exit(127);
}

int storedInt(const std::map<std::string, std::string>& e, const std::string& key) {
  auto it = e.find(key);
  if (it == e.end() || it->second.rfind("0:", 0) != 0) return 0;
  return std::atoi(it->second.c_str() + 2);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i], v = argv[i + 1];
    if (a == "--binary")
      o.binary = v;
    else if (a == "--content")
      o.content = v;
    else if (a == "--data")
      o.data = v;
    else if (a == "--cycles")
      o.cycles = std::atoi(v.c_str());
    else if (a == "--seed")
      o.seed = static_cast<unsigned>(std::atoi(v.c_str()));
    else if (a == "--max-ms")
      o.maxMs = std::atoi(v.c_str());
    else {
      std::fprintf(stderr, "crash harness: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  if (o.binary.empty() || o.content.empty() || o.cycles < 1) {
    std::fprintf(stderr, "usage: %s --binary TIDERUN --content DIR [--cycles N] [--seed N]\n",
                 argv[0]);
    return 2;
  }
  bool ownData = o.data.empty();
  if (ownData) {
    std::string tmpl = (fs::temp_directory_path() / "tide-crash-XXXXXX").string();
    o.data = mkdtemp(tmpl.data());
  }
  const std::string store = o.data + "/store.db";
  std::string scratchTemplate = (fs::temp_directory_path() / "tide-crash-copy-XXXXXX").string();
  const std::string scratch = mkdtemp(scratchTemplate.data());
  for (int s : {SIGTERM, SIGINT, SIGHUP}) std::signal(s, stopWithTheGame);
  std::mt19937 rng(o.seed);
  int passed = 0, failed = 0, highestMaps = 0;
  std::map<std::string, int> highestCheckpoint;
  for (int cycle = 1; cycle <= o.cycles; ++cycle) {
    std::vector<std::string> faults;
    const pid_t pid = startGame(o, cycle);
    playing = pid;
    const int ms = o.minMs + static_cast<int>(rng() % static_cast<unsigned>(o.maxMs - o.minMs + 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    // Frozen, nothing more is committed: what is read now is what must survive the kill.
    kill(pid, SIGSTOP);
    std::map<std::string, std::string> before, after;
    std::string error;
    const bool existed = fs::exists(store);
    if (existed && !readFrozen(store, scratch, before, error))
      faults.push_back("before the kill: " + error);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    playing = 0;
    if (WIFEXITED(status))
      faults.push_back("the game ended by itself with " + std::to_string(WEXITSTATUS(status)));

    std::string verdict;
    if (fs::exists(store) && !integrityOk(store, verdict))
      faults.push_back("integrity check: " + verdict);
    {
      engine::Log log;
      auto s = engine::SqliteStore::open(store, log);
      if (!s->persistent() || !s->setAsidePath().empty())
        faults.push_back("the store did not open as a file");
      for (const auto& line : log.history())
        if (line.level != engine::LogLevel::Info) faults.push_back("on open: " + line.text);
    }
    if (!readEntries(store, after, error)) faults.push_back("after the kill: " + error);
    for (const auto& [key, value] : before) {
      auto it = after.find(key);
      if (it == after.end())
        faults.push_back("\"" + key + "\" = " + value + " was lost");
      else if (it->second != value)
        faults.push_back("\"" + key + "\" went from " + value + " to " + it->second);
    }
    const int maps = storedInt(after, "UnlockedLevels");
    if (maps < highestMaps)
      faults.push_back("UnlockedLevels went back from " + std::to_string(highestMaps));
    highestMaps = std::max(highestMaps, maps);
    for (const auto& [key, value] : after) {
      if (key.rfind("check_point_level", 0) != 0) continue;
      int v = storedInt(after, key);
      if (v < highestCheckpoint[key]) faults.push_back(key + " went back");
      highestCheckpoint[key] = std::max(highestCheckpoint[key], v);
    }

    if (faults.empty()) {
      ++passed;
    } else {
      ++failed;
      for (const auto& f : faults)
        std::printf("cycle %d (killed after %d ms): %s\n", cycle, ms, f.c_str());
    }
  }
  std::printf(
      "crash harness: %d kills on %s, %zu entries, %d maps unlocked at the end\n", o.cycles,
      o.data.c_str(),
      [&] {
        std::map<std::string, std::string> e;
        std::string err;
        readEntries(store, e, err);
        return e.size();
      }(),
      highestMaps);
  std::printf("%d passed, %d failed\n", passed, failed);
  if (ownData) fs::remove_all(o.data);
  fs::remove_all(scratch);
  return failed == 0 ? 0 : 1;
}
