#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "sdk/remote/HttpGet.h"

namespace sdk {

// A platform's own way to send a GET, bounded as httpGet is: one deadline for the whole
// request, a body limit checked as it streams in (a declared length above it refused before the
// body), no redirects followed. The remote-configuration service uses it when the world has
// one (world.service<sdk::HttpRequester>(), e.g. the browser's fetch, where a page has no
// threads or sockets), otherwise httpGet on a worker thread. Main thread only.
class HttpRequester {
 public:
  using Done = std::function<void(HttpGetResult)>;

  virtual ~HttpRequester() = default;
  // Starts a GET of `url`. `done` runs once, on the main thread and never inside this call,
  // with the outcome as httpGet gives it (ok with any status, or why not, tooLarge, timedOut).
  // Once `cancel` is set the request ends without `done`. `deadlineSeconds` [Limit: > 0];
  // `maxBodyBytes` [Limit: >= 0].
  virtual void get(const std::string& url, double deadlineSeconds, std::size_t maxBodyBytes,
                   std::shared_ptr<const std::atomic<bool>> cancel, Done done) = 0;
};

}  // namespace sdk
