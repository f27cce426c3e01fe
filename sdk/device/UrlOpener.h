#pragma once

#include <string>

namespace sdk {

// The platform's "open this URL" operation (a store page, a web page), registered as a world
// service. Opening happens outside the game; nothing is answered back.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual void openUrl(const std::string& url) = 0;
};

}  // namespace sdk
