#pragma once

#include <string>
#include <vector>

#include "sdk/device/UrlOpener.h"

namespace engine {
class Log;
}

namespace sdk {

// Stand-in for the platform's URL opener: keeps every URL it was asked to open, and writes
// "Open URL: " + url to the log when given one.
class RecordingUrlOpener : public UrlOpener {
 public:
  explicit RecordingUrlOpener(engine::Log* log = nullptr) : log_(log) {}
  void openUrl(const std::string& url) override;
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  engine::Log* log_;
  std::vector<std::string> opened_;
};

}  // namespace sdk
