/*
 * Groups warnings and errors by their text with the numbers masked: the first of a group is
 * written at once, later ones are only counted. No timer runs, so a held count comes out when the
 * next warning or error arrives, when flushRepeats is called or when the echo is destroyed.
 */
#include "engine/log/StderrEcho.h"

#include <cctype>

namespace engine {

namespace {

// Lines that differ only in their numbers are one fault repeating.
std::string shape(const std::string& line) {
  // A run of digits becomes one '#': "retry 12 in 3.5s" gives "retry # in #.#s".
  std::string out;
  out.reserve(line.size());
  for (char c : line) {
    bool digit = std::isdigit(static_cast<unsigned char>(c)) != 0;
    if (!digit)
      out += c;
    else if (out.empty() || out.back() != '#')
      out += '#';
  }
  return out;
}

std::string prefixed(LogLevel level, const std::string& line) {
  const char* p = level == LogLevel::Error     ? "[error] "
                  : level == LogLevel::Warning ? "[warn] "
                                               : "";
  return p + line;
}

}  // namespace

StderrEcho::StderrEcho(Log& log, bool verbose, std::function<double()> now, std::FILE* out)
    : log_(&log), verbose_(verbose), now_(std::move(now)), out_(out) {
  sink_ = log.addSink([this](LogLevel level, const std::string& line) { write(level, line); });
}

StderrEcho::~StderrEcho() {
  log_->removeSink(sink_);
  flushRepeats(true);
}

void StderrEcho::flushRepeats(bool all) {
  const double now = now_();
  for (auto it = repeats_.begin(); it != repeats_.end();) {
    // The window runs from the first line of the group; repeats do not extend it.
    if (!all && now - it->second.since < kWindowSeconds) {
      ++it;
      continue;
    }
    if (it->second.more > 0)
      std::fprintf(out_, "%s (%d more in the last minute)\n", it->second.last.c_str(),
                   it->second.more);
    it = repeats_.erase(it);
  }
  std::fflush(out_);
}

void StderrEcho::write(LogLevel level, const std::string& line) {
  if (level == LogLevel::Info) {
    if (verbose_) std::fprintf(out_, "%s\n", line.c_str());
    return;
  }
  // Expired groups go before the lookup, so a line arriving after its window counts as fresh and
  // is printed.
  flushRepeats();
  std::string text = prefixed(level, line);
  // The key includes the level prefix, which keeps a warning and an error with the same words
  // apart.
  auto [it, fresh] = repeats_.try_emplace(shape(text));
  if (!fresh) {
    ++it->second.more;
    it->second.last = std::move(text);
    return;
  }
  it->second.since = now_();
  std::fprintf(out_, "%s\n", text.c_str());
  std::fflush(out_);
}

}  // namespace engine
