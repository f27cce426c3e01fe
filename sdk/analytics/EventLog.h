#pragma once

#include <cstdio>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace sdk {

// Append-only session log shared by the service stand-ins (analytics, attribution,
// notifications): one JSON object per line, {"t": seconds, "kind": kind, ...fields}.
// Lines from earlier sessions are kept. A log that cannot be opened drops lines and says so
// through ok()/error(); it never stops the game. Thread-safe.
class EventLog {
 public:
  using Clock = std::function<double()>;

  // `path` empty: nothing is written to disk. Missing parent folders are created. `clock`
  // gives the "t" of each line in seconds (the world's real time, say); 0 when absent.
  explicit EventLog(std::string path, Clock clock = {});
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;
  ~EventLog();

  // Writes one line; members of `fields` (an object; anything else goes under "data") follow
  // "t" and "kind". The line reaches the operating system before the call returns.
  void append(const std::string& kind, nlohmann::json fields = nlohmann::json::object());
  // Asks the operating system to put every line so far on disk (pause, quit).
  void flush();

  const std::string& path() const { return path_; }
  // False once opening or writing has failed; error() then tells why.
  bool ok() const;
  std::string error() const;
  long long linesWritten() const;

 private:
  std::string path_;
  Clock clock_;
  std::FILE* file_ = nullptr;
  std::string error_;
  long long lines_ = 0;
  mutable std::mutex mutex_;
};

}  // namespace sdk
