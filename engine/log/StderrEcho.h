#pragma once

#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "engine/core/Log.h"

namespace engine {

// Echoes the log's warnings and errors (and its other lines when `verbose`) to a stream, one
// line each. A warning or error that repeats within a minute (retries logging the same fault,
// numbers aside) is written once; what followed is told when the minute is over, with the next line
// or when the echo ends: "<last such line> (12 more in the last minute)".
class StderrEcho {
 public:
  // `now` answers seconds on any steady clock. The log must outlive the echo.
  StderrEcho(Log& log, bool verbose, std::function<double()> now, std::FILE* out = stderr);
  ~StderrEcho();
  StderrEcho(const StderrEcho&) = delete;
  StderrEcho& operator=(const StderrEcho&) = delete;

  static constexpr double kWindowSeconds = 60;

  // Writes what the minutes that are over held back.
  void flushRepeats(bool all = false);

 private:
  struct Repeat {
    double since = 0;
    int more = 0;
    std::string last;
  };
  void write(LogLevel level, const std::string& line);

  Log* log_;
  bool verbose_;
  std::function<double()> now_;
  std::FILE* out_;
  int sink_ = 0;
  std::map<std::string, Repeat> repeats_;
};

}  // namespace engine
