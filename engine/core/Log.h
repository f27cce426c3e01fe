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
// the last `historyLimit()` lines are kept so tests and tools can read them back. Every line is
// one line of valid UTF-8 (control characters and broken sequences are replaced) of at most
// kMaxLineBytes, whatever text went into it.
class Log {
 public:
  using Sink = std::function<void(LogLevel, const std::string&)>;

  void info(std::string_view line) { write(LogLevel::Info, line); }
  void warning(std::string_view line) { write(LogLevel::Warning, line); }
  void error(std::string_view line) { write(LogLevel::Error, line); }
  void write(LogLevel level, std::string_view line);

  static constexpr std::size_t kMaxLineBytes = 2048;
  // Text from outside (a server's answer, a file) made fit to echo in a line: at most
  // `maxBytes` bytes cut on a character boundary ("..." marks the cut), broken UTF-8 replaced
  // by U+FFFD and control characters by "?".
  static std::string quote(std::string_view text, std::size_t maxBytes = 120);

  // Returns an id for removeSink.
  int addSink(Sink sink);
  void removeSink(int id);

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
};

}  // namespace engine
