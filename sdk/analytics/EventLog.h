#pragma once

#include <cstdio>
#include <functional>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace sdk {

// Append-only session log shared by the service stand-ins (analytics, attribution,
// notifications): one JSON object per line, {"t": seconds, "kind": kind, ...fields}.
// Within a session (beginSession .. endSession) every line also has "real_t" (real seconds of
// the session, which go on while an ad covers the game), "wall" (UNIX seconds: the session's
// start on the wall clock plus real_t), "session" (its id) and "seq" (0, 1, ... within it), and
// "t" is the session's game time; the session opens with a "session_begin" line and closes with
// a "session_end" line. Lines from earlier sessions are kept. A log that cannot be opened drops
// lines and says so through ok()/error(); it never stops the game. Thread-safe.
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
  void append(const std::string& kind, nlohmann::json fields);
  void append(const std::string& kind);
  // The clocks of a session: game and real seconds since its start, and its start as UNIX seconds.
  struct SessionClocks {
    Clock game;
    Clock real;
    double wallStart = 0;
  };
  // Opens a session: writes its "session_begin" line with `fields` (the user id, seed...).
  // A session still open is ended first.
  void beginSession(std::string id, SessionClocks clocks, nlohmann::json fields);
  // Writes the "session_end" line with `fields` and closes the session; nothing when none is open.
  void endSession(nlohmann::json fields);
  void endSession();
  const std::string& sessionId() const { return session_; }

  // Asks the operating system to put every line so far on disk (pause, quit).
  void flush();

  const std::string& path() const { return path_; }
  // False once opening or writing has failed; error() then tells why.
  bool ok() const;
  std::string error() const;
  long long linesWritten() const;

 private:
  void write(const std::string& kind, nlohmann::json fields);

  std::string path_;
  Clock clock_;
  std::string session_;
  SessionClocks clocks_;
  long long seq_ = 0;
  std::FILE* file_ = nullptr;
  std::string error_;
  long long lines_ = 0;
  mutable std::mutex mutex_;
};

}  // namespace sdk
