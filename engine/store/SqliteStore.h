#pragma once

#include <memory>
#include <string>

#include "engine/store/MemoryStore.h"
#include "engine/store/Store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Log;

// The store on one SQLite file (journal in WAL mode, synchronous=NORMAL). Each write is its own
// transaction, committed before the call returns, so it survives the process being killed right
// after; only a power loss or an OS crash can take the last writes since the latest flush().
// Reads answer from a copy kept in memory, loaded when the file is opened.
//
// Opening never fails and never crashes the game:
//   - a file that is not a store it can read (SQLite finds it no database or corrupted; another
//     program's database or schema; no permission to read or write it) is set aside as
//     "<path>.damaged-<n>" (with its journal), never overwritten nor deleted; a warning says so
//     and the store starts empty;
//   - a single entry that does not hold what it was written as (another kind, an integer out of
//     range, bytes) loses only its own value: it is read as what it holds or left out, with one
//     warning naming the key; every other entry is kept;
//   - when no file can be used at all (the folder cannot be written, the disk is full, the file
//     is held by another process), the store keeps its values in memory only and logs an error.
// Main thread only. The log must outlive the store.
class SqliteStore : public Store {
 public:
  // Opens or creates the store at `path`, creating missing folders. Never answers null.
  static std::unique_ptr<SqliteStore> open(const std::string& path, Log& log);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  void setInt(const std::string& key, int value) override;
  void setFloat(const std::string& key, float value) override;
  void setString(const std::string& key, const std::string& value) override;
  int getInt(const std::string& key, int defaultValue = 0) const override {
    return values_.getInt(key, defaultValue);
  }
  float getFloat(const std::string& key, float defaultValue = 0) const override {
    return values_.getFloat(key, defaultValue);
  }
  std::string getString(const std::string& key,
                        const std::string& defaultValue = {}) const override {
    return values_.getString(key, defaultValue);
  }
  bool hasKey(const std::string& key) const override { return values_.hasKey(key); }
  void deleteKey(const std::string& key) override;
  void deleteAll() override;
  // Checkpoints the journal into the file and truncates it (fsyncs: durable across power loss).
  void flush() override;
  // The cheap way to the same durability, for frequent quiet moments (every pause): syncs the
  // journal once when something was written since the last sync, and folds it into the file
  // (a passive checkpoint, which never waits) only once kSyncCheckpointWrites writes have
  // gathered since the last fold.
  void sync();
  static constexpr long long kSyncCheckpointWrites = 500;
  // Journal syncs sync() has made since opening.
  long long journalSyncs() const { return journalSyncs_; }
  long long writeCount() const override { return values_.writeCount(); }

  const std::string& path() const { return path_; }
  // False when the store fell back to memory: nothing written now outlives the process.
  bool persistent() const { return db_ != nullptr; }
  // Where an unreadable file was moved when this store opened; empty when nothing was.
  const std::string& setAsidePath() const { return setAside_; }
  // Failed writes since opening. The first of a run of failures is logged as an error; the
  // first write that succeeds again says how many failed.
  long long failedWrites() const { return failedWrites_; }

 private:
  enum class Attach { Ok, Damaged, Unavailable };

  SqliteStore(std::string path, Log& log);
  void openFile();
  Attach attach(std::string& reason);
  // The steps of attach: each answers false with the kind of failure and its reason.
  bool connect(Attach& result, std::string& reason);
  bool checkIntegrity(Attach& result, std::string& reason);
  bool adopt(Attach& result, std::string& reason);
  bool loadEntries(Attach& result, std::string& reason);
  void loadEntry(sqlite3_stmt* row);
  bool startJournal(Attach& result, std::string& reason);
  bool prepareStatements(Attach& result, std::string& reason);
  bool sqliteFailed(int rc, const std::string& what, Attach& result, std::string& reason);
  static bool rejected(const std::string& what, Attach& result, std::string& reason);
  void detach();
  bool moveAside(std::string& reason);
  void useMemory(const std::string& reason);
  void upsert(const std::string& key, int kind);
  void run(sqlite3_stmt* statement, const std::string& what);

  std::string path_;
  Log* log_;
  long long syncedWrites_ = 0, foldedWrites_ = 0, journalSyncs_ = 0;
  MemoryStore values_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  std::string setAside_;
  long long failedWrites_ = 0;
  long long failedBefore_ = 0;  // failed writes before the current run of failures
  bool failing_ = false;        // the latest write failed
  static constexpr int kBusyWaitMs = 250;
};

}  // namespace engine
