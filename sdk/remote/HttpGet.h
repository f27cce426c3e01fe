#pragma once

#include <atomic>
#include <cstddef>
#include <string>

namespace sdk {

// One HTTP GET of an http:// URL over a plain socket, bounded as a phone's client bounds it:
// one deadline for the whole request (name lookup aside: connect, sending, the head and the
// body), a limit on the body checked as it streams in, and a flag that ends it within a few
// milliseconds from another thread.
struct HttpGetResult {
  bool ok = false;  // a complete answer came (any status)
  int status = 0;
  std::string body;
  std::string error;  // why not ok, in plain words
  bool tooLarge = false;
  bool timedOut = false;
};

// `deadlineSeconds` [Limit: > 0]; `maxBodyBytes` [Limit: >= 0]; `cancel` may be null.
HttpGetResult httpGet(const std::string& url, double deadlineSeconds, std::size_t maxBodyBytes,
                      const std::atomic<bool>* cancel = nullptr);

}  // namespace sdk
