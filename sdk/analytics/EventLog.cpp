/*
 * Writes events as one JSON object per line to an append-only file. Every public writer ends in
 * write(), which stamps the line under the mutex, builds the text unlocked, then locks again to
 * write it. Within a session, lines carry the session's clocks, its id and a running number;
 * outside one they carry only the log's own clock.
 */
#include "sdk/analytics/EventLog.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

namespace sdk {

EventLog::EventLog(std::string path, Clock clock)
    : path_(std::move(path)), clock_(std::move(clock)) {
  // With an empty path no file is opened and no error is set, so ok() stays true.
  if (path_.empty()) return;
  // A failure to create the directory is not reported here; it shows up when the open fails.
  std::error_code ec;
  auto parent = std::filesystem::path(path_).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  file_ = std::fopen(path_.c_str(), "ab");
  if (!file_) error_ = "cannot open event log " + path_ + ": " + std::strerror(errno);
}

EventLog::~EventLog() {
  if (file_) std::fclose(file_);
}

namespace {
// Members a line sets itself; fields may not overwrite them.
bool reserved(const std::string& key) {
  return key == "t" || key == "kind" || key == "real_t" || key == "wall" || key == "session" ||
         key == "seq";
}
}  // namespace

void EventLog::beginSession(std::string id, SessionClocks clocks, nlohmann::json fields) {
  endSession();
  {
    // write() locks the same mutex, so this scope must close before session_begin is written.
    std::lock_guard lock(mutex_);
    session_ = std::move(id);
    clocks_ = std::move(clocks);
    seq_ = 0;
  }
  write("session_begin", std::move(fields));
}

void EventLog::endSession() {
  endSession(nlohmann::json::object());
}

// The closing line is written before the session is cleared, so it still carries the id and the
// last number: after session_begin (0) and two appends (1, 2) it gets 3.
void EventLog::endSession(nlohmann::json fields) {
  if (session_.empty()) return;
  write("session_end", std::move(fields));
  std::lock_guard lock(mutex_);
  session_.clear();
  clocks_ = {};
}

void EventLog::append(const std::string& kind) {
  append(kind, nlohmann::json::object());
}

void EventLog::append(const std::string& kind, nlohmann::json fields) {
  write(kind, std::move(fields));
}

void EventLog::write(const std::string& kind, nlohmann::json fields) {
  nlohmann::json line = nlohmann::json::object();
  {
    std::lock_guard lock(mutex_);
    if (!session_.empty()) {
      // Read once so that real_t and wall agree: a wallStart of 1000 and a reading of 2.5 give
      // 1002.5.
      const double real = clocks_.real ? clocks_.real() : 0.0;
      line["t"] = clocks_.game ? clocks_.game() : 0.0;
      line["real_t"] = real;
      line["wall"] = clocks_.wallStart + real;
      line["session"] = session_;
      line["seq"] = seq_++;
    } else {
      line["t"] = clock_ ? clock_() : 0.0;
    }
  }
  line["kind"] = kind;
  // Object members are merged into the line, except reserved names, which are dropped even outside
  // a session. Any other non-null value goes under "data".
  if (fields.is_object()) {
    for (auto it = fields.begin(); it != fields.end(); ++it)
      if (!reserved(it.key())) line[it.key()] = std::move(it.value());
  } else if (!fields.is_null()) {
    line["data"] = std::move(fields);
  }
  // Replacement of invalid UTF-8 keeps one bad text from losing the whole line.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  text += '\n';
  std::lock_guard lock(mutex_);
  // Counted before the file check, so a log without a file still counts its lines.
  ++lines_;
  if (!file_) return;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0)
    error_ = "cannot write event log " + path_ + ": " + std::strerror(errno);
}

void EventLog::flush() {
  std::lock_guard lock(mutex_);
  if (!file_) return;
  // fsync covers only what has left the stdio buffer, so fflush has to come first.
  std::fflush(file_);
  ::fsync(::fileno(file_));
}

bool EventLog::ok() const {
  std::lock_guard lock(mutex_);
  return error_.empty();
}

std::string EventLog::error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

long long EventLog::linesWritten() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

}  // namespace sdk
