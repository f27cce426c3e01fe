/*
 * Rewrites the file when it is opened, with the tail of earlier sessions first and the new header
 * after them, then appends log lines through a sink. The old text has to be read before the stream
 * truncates the file, and the sink is added only once the header has been written successfully.
 */
#include "engine/log/LogFile.h"

#include <deque>
#include <sstream>

#include "engine/util/TextFile.h"

namespace engine {

namespace {

// The last sessions of an earlier file, cut to the limits.
std::string keptSessions(const std::string& old) {
  std::deque<std::string> sessions;
  std::istringstream in(old);
  std::string line;
  while (std::getline(in, line)) {
    // Text before the first mark still forms a session, so back() below is valid from the first
    // line on.
    if (line.rfind(LogFile::kSessionMark, 0) == 0 || sessions.empty()) sessions.emplace_back();
    sessions.back() += line;
    sessions.back() += '\n';
  }
  // This session counts as one of those kept.
  while (sessions.size() > static_cast<std::size_t>(LogFile::kKeptSessions - 1))
    sessions.pop_front();
  std::string out;
  for (const auto& s : sessions) out += s;
  if (out.size() > LogFile::kMaxKeptBytes) {
    // Moves the cut to the next line break so the kept text starts on a whole line. With no break
    // in the tail, nothing is kept.
    auto cut = out.find('\n', out.size() - LogFile::kMaxKeptBytes);
    out.erase(0, cut == std::string::npos ? out.size() : cut + 1);
  }
  return out;
}

const char* prefix(LogLevel level) {
  return level == LogLevel::Error ? "[error] " : level == LogLevel::Warning ? "[warn] " : "";
}

}  // namespace

std::unique_ptr<LogFile> LogFile::open(const std::string& path, Log& log, const std::string& header,
                                       std::string* error) {
  std::string old;
  std::string kept = readTextFile(path, old) ? keptSessions(old) : std::string();
  std::unique_ptr<LogFile> file(new LogFile(path, log));
  file->out_.open(path, std::ios::binary | std::ios::trunc);
  file->out_ << kept << kSessionMark << Log::quote(header, Log::kMaxLineBytes) << '\n';
  file->out_.flush();
  if (!file->out_) {
    if (error) *error = "the log file " + path + " cannot be written";
    return nullptr;
  }
  file->sink_ = log.addSink(
      [f = file.get()](LogLevel level, const std::string& line) { f->write(level, line); });
  return file;
}

LogFile::~LogFile() {
  log_->removeSink(sink_);
}

void LogFile::write(LogLevel level, const std::string& line) {
  if (capped_ || !out_) return;
  // The 8 is the length of "[error] ", the longest prefix, charged to each line whatever its
  // level.
  written_ += line.size() + 8;
  if (written_ > kMaxSessionBytes) {
    // Set before the notice goes out; the check at the top then drops later lines, so the notice
    // appears once.
    capped_ = true;
    out_ << "[warn] log: this session's further lines are not written here (size limit)\n";
  } else {
    out_ << prefix(level) << line << '\n';
  }
  out_.flush();
}

}  // namespace engine
