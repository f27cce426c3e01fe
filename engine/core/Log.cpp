#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

void Log::write(LogLevel level, std::string_view line) {
  Line entry{level, std::string(line)};
  if (echo_) {
    const char* prefix = level == LogLevel::Error     ? "[error] "
                         : level == LogLevel::Warning ? "[warn] "
                                                      : "";
    std::fprintf(stderr, "%s%s\n", prefix, entry.text.c_str());
  }
  // Copy: a sink may remove itself while being called.
  auto sinks = sinks_;
  for (auto& [id, sink] : sinks) sink(level, entry.text);
  if (limit_ == 0) return;
  history_.push_back(std::move(entry));
  trimHistory();
}

void Log::setHistoryLimit(std::size_t limit) {
  limit_ = limit;
  trimHistory();
}

void Log::trimHistory() {
  while (history_.size() > limit_) history_.pop_front();
}

int Log::addSink(Sink sink) {
  int id = nextSink_++;
  sinks_.emplace_back(id, std::move(sink));
  return id;
}

void Log::removeSink(int id) {
  std::erase_if(sinks_, [id](const auto& s) { return s.first == id; });
}

bool Log::contains(std::string_view fragment) const {
  for (const auto& l : history_)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

std::size_t Log::count(std::string_view fragment) const {
  std::size_t n = 0;
  for (const auto& l : history_)
    if (l.text.find(fragment) != std::string::npos) ++n;
  return n;
}

}  // namespace engine
