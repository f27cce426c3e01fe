#pragma once

#include <cstddef>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Log.h"

namespace engine {

// The log of the last few sessions in one file: each session opens it with a header line, keeps
// the previous sessions' lines (the last kKeptSessions of them, at most kMaxKeptBytes) and
// appends every line of its own, flushed as written so a killed process leaves its last lines.
// A session that writes more than kMaxSessionBytes stops there with a line that says so.
class LogFile {
 public:
  static constexpr int kKeptSessions = 4;
  static constexpr std::size_t kMaxKeptBytes = 1024 * 1024;
  static constexpr std::size_t kMaxSessionBytes = 512 * 1024;
  static constexpr const char* kSessionMark = "=== session ";

  // Opens `path` and starts writing the lines of `log` there; nullptr (with `error`) when the
  // file cannot be written. `header` follows the session mark. The log must outlive the file.
  static std::unique_ptr<LogFile> open(const std::string& path, Log& log, const std::string& header,
                                       std::string* error = nullptr);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  const std::string& path() const { return path_; }

 private:
  LogFile(std::string path, Log& log) : path_(std::move(path)), log_(&log) {}
  void write(LogLevel level, const std::string& line);

  std::string path_;
  Log* log_;
  std::ofstream out_;
  int sink_ = 0;
  std::size_t written_ = 0;
  bool capped_ = false;
};

}  // namespace engine
