#include "engine/store/SqliteStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr int kApplicationId = 0x54696465;  // "Tide": marks the file as ours
constexpr int kSchemaVersion = 1;
// Pages of journal before SQLite folds it by itself; flush() does it at quiet moments, this only
// bounds the journal when nobody flushes.
constexpr int kAutoCheckpointPages = 2000;

enum Kind { kInt = 0, kFloat = 1, kText = 2 };

// Errors that say the file itself cannot be used, as opposed to the machine being in trouble
// (disk full, out of memory, I/O failing) or another process holding it.
bool isFileFault(int rc) {
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_READONLY:
    case SQLITE_FORMAT:
    case SQLITE_SCHEMA:
    case SQLITE_ERROR:
      return true;
    default:
      return false;
  }
}

struct Statement {
  sqlite3_stmt* s = nullptr;
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(s); }
};

std::string text(sqlite3_stmt* st, int column) {
  const unsigned char* t = sqlite3_column_text(st, column);
  return t ? std::string(reinterpret_cast<const char*>(t),
                         static_cast<std::size_t>(sqlite3_column_bytes(st, column)))
           : std::string();
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path, Log& log) {
  std::unique_ptr<SqliteStore> store(new SqliteStore(path, log));
  store->openFile();
  return store;
}

SqliteStore::SqliteStore(std::string path, Log& log) : path_(std::move(path)), log_(&log) {}

SqliteStore::~SqliteStore() {
  detach();
}

void SqliteStore::openFile() {
  std::error_code ec;
  auto status = fs::status(path_, ec);
  bool existed = fs::exists(status);
  if (existed && !fs::is_regular_file(status)) {
    useMemory("it is not a regular file");
    return;
  }
  if (!existed) {
    fs::path parent = fs::path(path_).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
  }

  std::string reason;
  Attach result = attach(reason);
  if (result == Attach::Ok) return;
  if (result == Attach::Unavailable || !existed) {
    useMemory(reason);
    return;
  }

  // The file is there but not a store we can read: keep it for whoever wants to look at it,
  // and start over beside it.
  std::string why;
  if (!moveAside(why)) {
    useMemory(reason + "; it could not be set aside: " + why);
    return;
  }
  log_->warning("Store: " + path_ + " could not be read (" + reason + "); set aside as " +
                setAside_ + ", starting from defaults");
  values_ = MemoryStore();
  std::string fresh;
  if (attach(fresh) != Attach::Ok) useMemory("a new file could not be made: " + fresh);
}

// Attaching runs these steps in order; the first that fails says why and of which kind, and
// leaves nothing half-read behind.
SqliteStore::Attach SqliteStore::attach(std::string& reason) {
  Attach result = Attach::Ok;
  if (connect(result, reason) && checkIntegrity(result, reason) && adopt(result, reason) &&
      loadEntries(result, reason) && startJournal(result, reason) &&
      prepareStatements(result, reason))
    return Attach::Ok;
  detach();
  values_ = MemoryStore();
  return result;
}

// A failure SQLite reported: its message goes into the reason.
bool SqliteStore::sqliteFailed(int rc, const std::string& what, Attach& result,
                               std::string& reason) {
  reason = what + (db_ ? std::string(": ") + sqlite3_errmsg(db_) : std::string());
  result = isFileFault(rc) ? Attach::Damaged : Attach::Unavailable;
  return false;
}

// A readable file that is not a store of ours.
bool SqliteStore::rejected(const std::string& what, Attach& result, std::string& reason) {
  reason = what;
  result = Attach::Damaged;
  return false;
}

bool SqliteStore::connect(Attach& result, std::string& reason) {
  int rc =
      sqlite3_open_v2(path_.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return sqliteFailed(rc, "cannot open", result, reason);
  sqlite3_extended_result_codes(db_, 1);
  // Another copy of the game holding the file: wait a little, then give up rather than stall.
  sqlite3_busy_timeout(db_, kBusyWaitMs);
  if (sqlite3_db_readonly(db_, "main") == 1)
    return sqliteFailed(SQLITE_READONLY, "cannot be written", result, reason);
  return true;
}

bool SqliteStore::checkIntegrity(Attach& result, std::string& reason) {
  Statement st;
  int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st.s, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(st.s);
  if (rc != SQLITE_ROW) return sqliteFailed(rc, "integrity check", result, reason);
  std::string verdict = text(st.s, 0);
  if (verdict != "ok") return rejected("corrupted (" + verdict + ")", result, reason);
  return true;
}

// A new (or empty) file is made ours; a file of ours must be of the version this code reads.
bool SqliteStore::adopt(Attach& result, std::string& reason) {
  long long appId = 0, tables = 0, version = 0;
  {
    Statement st;
    int rc = sqlite3_prepare_v2(db_,
                                "SELECT (SELECT application_id FROM pragma_application_id),"
                                " (SELECT user_version FROM pragma_user_version),"
                                " (SELECT count(*) FROM sqlite_schema)",
                                -1, &st.s, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st.s);
    if (rc != SQLITE_ROW) return sqliteFailed(rc, "cannot read", result, reason);
    appId = sqlite3_column_int64(st.s, 0);
    version = sqlite3_column_int64(st.s, 1);
    tables = sqlite3_column_int64(st.s, 2);
  }
  if (appId == 0 && tables == 0) {
    std::string sql =
        "BEGIN;"
        "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)"
        " WITHOUT ROWID;"
        "PRAGMA application_id=" +
        std::to_string(kApplicationId) + ";PRAGMA user_version=" + std::to_string(kSchemaVersion) +
        ";COMMIT;";
    if (int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); rc != SQLITE_OK) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return sqliteFailed(rc, "cannot be set up", result, reason);
    }
    return true;
  }
  if (appId != kApplicationId)
    return rejected("it is a database of something else", result, reason);
  if (version != kSchemaVersion)
    return rejected("unknown store version " + std::to_string(version), result, reason);
  return true;
}

// A row that cannot be read as it was written loses its own value only: it is read as what it
// holds (the checked reader then converts or clamps it), or left out when it holds nothing
// usable, with one warning each. The file itself stays as it is until the game writes the key.
bool SqliteStore::loadEntries(Attach& result, std::string& reason) {
  Statement st;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM entries", -1, &st.s, nullptr);
  if (rc != SQLITE_OK) return sqliteFailed(rc, "unexpected layout", result, reason);
  while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) loadEntry(st.s);
  if (rc != SQLITE_DONE) return sqliteFailed(rc, "cannot read its entries", result, reason);
  return true;
}

void SqliteStore::loadEntry(sqlite3_stmt* row) {
  static const char* const kTypeNames[] = {"",       "an integer", "a float",
                                           "a text", "bytes",      "nothing"};
  if (sqlite3_column_type(row, 0) != SQLITE_TEXT) {
    log_->warning("Store: " + path_ + " holds an entry whose key is not a text; it is left out");
    return;
  }
  const std::string key = text(row, 0);
  const long long kind =
      sqlite3_column_type(row, 1) == SQLITE_INTEGER ? sqlite3_column_int64(row, 1) : -1;
  const int type = sqlite3_column_type(row, 2);
  if (kind == kInt && type == SQLITE_INTEGER) {
    long long v = sqlite3_column_int64(row, 2);
    if (v >= INT_MIN && v <= INT_MAX) {
      values_.load(key, static_cast<int>(v));
      return;
    }
  } else if (kind == kFloat && (type == SQLITE_FLOAT || type == SQLITE_NULL)) {
    // SQLite keeps a NaN as NULL.
    values_.load(key, type == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                          : static_cast<float>(sqlite3_column_double(row, 2)));
    return;
  } else if (kind == kText && type == SQLITE_TEXT) {
    values_.load(key, text(row, 2));
    return;
  }
  // Read as what it holds: the checked reader converts or clamps it (with its warning) when the
  // game asks for it as it was written.
  const bool knownKind = kind == kInt || kind == kFloat || kind == kText;
  const std::string what = "Store: \"" + Log::quote(key) + "\" in " + path_;
  if (type == SQLITE_INTEGER && sqlite3_column_int64(row, 2) >= INT_MIN &&
      sqlite3_column_int64(row, 2) <= INT_MAX) {
    values_.load(key, static_cast<int>(sqlite3_column_int64(row, 2)));
  } else if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
    // An integer too large for the game's is kept as a float: the reader clamps it.
    values_.load(key, static_cast<float>(sqlite3_column_double(row, 2)));
  } else if (type == SQLITE_TEXT) {
    values_.load(key, text(row, 2));
  } else {
    log_->warning(what + " holds " + kTypeNames[type] + "; it is left out");
    return;
  }
  if (!knownKind)
    log_->warning(what + " was written as a value of an unknown kind; read as " + kTypeNames[type]);
}

// Only now that the file is known to be ours may it change (the journal mode is in its header).
bool SqliteStore::startJournal(Attach& result, std::string& reason) {
  {
    Statement st;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &st.s, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st.s);
    if (rc != SQLITE_ROW) return sqliteFailed(rc, "cannot read", result, reason);
    std::string mode = text(st.s, 0);
    if (mode != "wal")
      log_->warning("Store: " + path_ + " stays in journal mode " + mode +
                    " (no write-ahead log here)");
  }
  if (int rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
      rc != SQLITE_OK)
    return sqliteFailed(rc, "cannot read", result, reason);
  sqlite3_wal_autocheckpoint(db_, kAutoCheckpointPages);
  return true;
}

bool SqliteStore::prepareStatements(Attach& result, std::string& reason) {
  const char* upsert =
      "INSERT INTO entries(key, kind, value) VALUES(?1, ?2, ?3)"
      " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
  int rc;
  if ((rc = sqlite3_prepare_v3(db_, upsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr)) ||
      (rc = sqlite3_prepare_v3(db_, "DELETE FROM entries WHERE key = ?1", -1,
                               SQLITE_PREPARE_PERSISTENT, &delete_, nullptr)) ||
      (rc = sqlite3_prepare_v3(db_, "DELETE FROM entries", -1, SQLITE_PREPARE_PERSISTENT,
                               &deleteAll_, nullptr)))
    return sqliteFailed(rc, "unexpected layout", result, reason);
  return true;
}

void SqliteStore::detach() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(delete_);
  sqlite3_finalize(deleteAll_);
  upsert_ = delete_ = deleteAll_ = nullptr;
  // Closing the last connection folds the journal into the file and removes it. The _v2 form
  // also closes with a statement of a failed open still alive (once that is finalised).
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool SqliteStore::moveAside(std::string& reason) {
  std::error_code ec;
  for (int n = 1; n < 10000; ++n) {
    std::string target = path_ + ".damaged-" + std::to_string(n);
    if (fs::exists(fs::symlink_status(target, ec)) || fs::exists(target + "-wal", ec) ||
        fs::exists(target + "-shm", ec))
      continue;
    fs::rename(path_, target, ec);
    if (ec) {
      reason = ec.message();
      return false;
    }
    // The journal goes along: a fresh file must not pick up the old one's pages.
    for (const char* side : {"-wal", "-shm"}) {
      if (!fs::exists(path_ + side, ec)) continue;
      fs::rename(path_ + side, target + side, ec);
      if (ec) {
        reason = "its journal could not be moved: " + ec.message();
        return false;
      }
    }
    setAside_ = target;
    return true;
  }
  reason = "too many set-aside files already";
  return false;
}

void SqliteStore::useMemory(const std::string& reason) {
  detach();
  log_->error("Store: " + path_ + " cannot be used (" + reason +
              "); keeping values in memory only, they will be lost at exit");
}

void SqliteStore::setInt(const std::string& key, int value) {
  values_.setInt(key, value);
  if (!db_) return;
  sqlite3_bind_int(upsert_, 3, value);
  upsert(key, kInt);
}

void SqliteStore::setFloat(const std::string& key, float value) {
  values_.setFloat(key, value);
  if (!db_) return;
  sqlite3_bind_double(upsert_, 3, value);
  upsert(key, kFloat);
}

void SqliteStore::setString(const std::string& key, const std::string& value) {
  values_.setString(key, value);
  if (!db_) return;
  sqlite3_bind_text64(upsert_, 3, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
  upsert(key, kText);
}

void SqliteStore::upsert(const std::string& key, int kind) {
  sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  sqlite3_bind_int(upsert_, 2, kind);
  run(upsert_, "write \"" + key + "\"");
}

void SqliteStore::deleteKey(const std::string& key) {
  values_.deleteKey(key);
  if (!db_) return;
  sqlite3_bind_text64(delete_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  run(delete_, "delete \"" + key + "\"");
}

void SqliteStore::deleteAll() {
  values_.deleteAll();
  if (!db_) return;
  run(deleteAll_, "delete every entry");
}

void SqliteStore::run(sqlite3_stmt* statement, const std::string& what) {
  int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  // Unbind: the texts were bound without copying.
  sqlite3_clear_bindings(statement);
  if (rc == SQLITE_DONE) {
    if (failing_) {
      failing_ = false;
      sqlite3_busy_timeout(db_, kBusyWaitMs);
      log_->warning("Store: writing to " + path_ + " again, after " +
                    std::to_string(failedWrites_ - failedBefore_) + " failed writes");
    }
    return;
  }
  ++failedWrites_;
  if (failing_) return;
  // Said once; and while writes fail, a write no longer waits for a file another program holds,
  // or every write would stall a frame.
  failing_ = true;
  failedBefore_ = failedWrites_ - 1;
  sqlite3_busy_timeout(db_, 0);
  log_->error("Store: could not " + what + " to " + path_ + ": " + sqlite3_errstr(rc) +
              "; values are kept in memory until a write succeeds");
}

void SqliteStore::flush() {
  if (!db_) return;
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc != SQLITE_OK) log_->warning("Store: flush of " + path_ + " failed: " + sqlite3_errstr(rc));
  syncedWrites_ = foldedWrites_ = writeCount();
}

void SqliteStore::sync() {
  const long long writes = writeCount();
  if (!db_ || writes == syncedWrites_) return;
  // Committed writes are in the journal already (they survive a killed process); synced, they
  // survive a power loss too. No journal file: a checkpoint has folded (and synced) them.
  const int fd = ::open((path_ + "-wal").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ++journalSyncs_;
    if (::fdatasync(fd) != 0) log_->warning("Store: sync of " + path_ + "-wal failed");
    ::close(fd);
  }
  syncedWrites_ = writes;
  if (writes - foldedWrites_ < kSyncCheckpointWrites) return;
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  if (rc != SQLITE_OK)
    log_->warning("Store: checkpoint of " + path_ + " failed: " + sqlite3_errstr(rc));
  foldedWrites_ = writes;
}

}  // namespace engine
