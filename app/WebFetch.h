#pragma once

#include <map>
#include <memory>
#include <string>

#include "sdk/remote/HttpRequester.h"

namespace engine {
class MainThreadQueue;
}

// GETs through the browser's fetch, bounded as the native client is: a timer aborts the request
// at its deadline (whatever stage it is in), a declared length above the limit is refused before
// the body is read and a body passing it is cut off as it streams in, redirects are refused.
// Answers are handed to the game through `queue`, so they run inside a frame as the native
// worker's do. One per page (the page calls back into it); main thread only.
class WebFetch : public sdk::HttpRequester {
 public:
  explicit WebFetch(engine::MainThreadQueue& queue);
  ~WebFetch() override;
  WebFetch(const WebFetch&) = delete;
  WebFetch& operator=(const WebFetch&) = delete;

  void get(const std::string& url, double deadlineSeconds, std::size_t maxBodyBytes,
           std::shared_ptr<const std::atomic<bool>> cancel, Done done) override;

  // The page's side: the buffer for `bytes` bytes of request `id`'s body (or of why it failed),
  // then its end (`kind` one of the page's outcomes).
  static char* bufferFor(int id, int bytes);
  static void finished(int id, int status, int kind);

 private:
  struct Request {
    std::shared_ptr<const std::atomic<bool>> cancel;
    Done done;
    std::size_t maxBody = 0;
    std::string bytes;
  };
  engine::MainThreadQueue& queue_;
  std::map<int, Request> requests_;
  int nextId_ = 1;
  static WebFetch* current_;
};
