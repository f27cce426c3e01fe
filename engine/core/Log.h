#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// The engine log: plain-text lines with a level. Sinks see every line as it is written;
// the last `historyLimit()` lines are kept so tests and tools can read them back.
class Log {
 public:
  using Sink = std::function<void(LogLevel, const std::string&)>;

  void info(std::string_view line) { write(LogLevel::Info, line); }
  void warning(std::string_view line) { write(LogLevel::Warning, line); }
  void error(std::string_view line) { write(LogLevel::Error, line); }
  void write(LogLevel level, std::string_view line);

  // Returns an id for removeSink.
  int addSink(Sink sink);
  void removeSink(int id);
  // Mirror lines to stderr ("[warn] ..." prefixes for warnings and errors).
  void setEchoToStderr(bool echo) { echo_ = echo; }

  struct Line {
    LogLevel level;
    std::string text;
  };
  const std::deque<Line>& history() const { return history_; }
  // True when some kept line contains `fragment`.
  bool contains(std::string_view fragment) const;
  // Number of kept lines that contain `fragment`.
  std::size_t count(std::string_view fragment) const;
  void clearHistory() { history_.clear(); }
  std::size_t historyLimit() const { return limit_; }
  // Drops the oldest kept lines beyond the new limit at once; 0 keeps none.
  void setHistoryLimit(std::size_t limit);

 private:
  void trimHistory();

  std::vector<std::pair<int, Sink>> sinks_;
  std::deque<Line> history_;
  std::size_t limit_ = 4096;
  int nextSink_ = 1;
  bool echo_ = false;
};

}  // namespace engine
