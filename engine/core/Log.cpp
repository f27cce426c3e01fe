/*
 * Cleans each line, hands it to the sinks and keeps the latest ones in a bounded history. write
 * passes the text through quote, which walks it one UTF-8 sequence at a time, so sinks and history
 * get the same cleaned text. Searches see only the lines still kept.
 */
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

namespace {

// Length of the valid UTF-8 sequence at the start of `s`, or 0 when it is not one.
std::size_t sequenceLength(std::string_view s) {
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c = b(0);
  // The leading bits give the length: 0xE2 shifted right by 4 is 0xe, so 3 bytes.
  std::size_t n = c < 0x80           ? 1
                  : (c >> 5) == 0x6  ? 2
                  : (c >> 4) == 0xe  ? 3
                  : (c >> 3) == 0x1e ? 4
                                     : 0;
  if (n == 0 || n > s.size()) return 0;
  for (std::size_t i = 1; i < n; ++i)
    if ((b(i) & 0xc0) != 0x80) return 0;
  // 0xC0 and 0xC1 could only start codes below 0x80, which fit in one byte.
  if (n == 2 && c < 0xc2) return 0;                   // overlong
  if (n == 3 && c == 0xe0 && b(1) < 0xa0) return 0;   // overlong
  if (n == 3 && c == 0xed && b(1) >= 0xa0) return 0;  // surrogate
  if (n == 4 && ((c == 0xf0 && b(1) < 0x90) || c > 0xf4 || (c == 0xf4 && b(1) >= 0x90)))
    return 0;  // overlong, past U+10FFFF
  return n;
}

}  // namespace

std::string Log::quote(std::string_view text, std::size_t maxBytes) {
  std::string out;
  out.reserve(std::min(text.size(), maxBytes) + 3);
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t n = sequenceLength(text.substr(i));
    std::string_view piece;
    if (n == 0) {
      piece = "\xEF\xBF\xBD";
      // Skips just the one bad byte, so a valid character right after it is still read.
      n = 1;
    } else if (n == 1 && (static_cast<unsigned char>(text[i]) < 0x20 || text[i] == 0x7f)) {
      // Line breaks fall in this range too, so logged text cannot start a line of its own.
      piece = "?";
    } else {
      piece = text.substr(i, n);
    }
    // Tests the whole piece: with maxBytes 4, "abc" followed by a two-byte character is cut after
    // "abc".
    if (out.size() + piece.size() > maxBytes) {
      out += "...";
      return out;
    }
    out += piece;
    i += n;
  }
  return out;
}

void Log::write(LogLevel level, std::string_view line) {
  Line entry{level, quote(line, kMaxLineBytes)};
  // Copy: a sink may remove itself while being called.
  auto sinks = sinks_;
  for (auto& [id, sink] : sinks) sink(level, entry.text);
  // Comes after the sinks, so a limit of 0 turns off only the history.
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
