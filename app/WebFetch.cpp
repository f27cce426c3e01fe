#include "app/WebFetch.h"

#include <emscripten.h>

#include "engine/core/MainThreadQueue.h"

namespace {

// How a request ended, as the page tells it.
enum Kind { kAnswered = 0, kFailed = 1, kTimedOut = 2, kDeclaredTooLarge = 3, kTooLarge = 4 };

EM_JS(void, tide_fetch_start, (int id, const char* urlText, double deadlineMs, double maxBytes), {
  var url = UTF8ToString(urlText);
  var control = new AbortController();
  var why = 0;
  var timer = setTimeout(
      function() {
        why = 2;
        control.abort();
      },
      deadlineMs);
  var hand = function(bytes) {
    var at = _tide_fetch_buffer(id, bytes.length);
    if (at) HEAPU8.set(bytes, at);
  };
  var end = function(status, kind, bytes) {
    clearTimeout(timer);
    hand(bytes);
    _tide_fetch_finished(id, status, kind);
  };
  var fail = function(kind, text) {
    end(0, kind, new TextEncoder().encode(text));
  };
  fetch(url, {
    signal : control.signal,
    cache : 'no-store',
    credentials : 'omit',
    redirect : 'error',
    headers : {Accept : 'application/json'}
  })
      .then(function(res) {
        var declared = res.headers.get('Content-Length');
        if (declared != null && Number(declared) > maxBytes) {
          why = 3;
          control.abort();
          return fail(3, declared);
        }
        if (!res.body) return end(res.status, 0, new Uint8Array(0));
        var reader = res.body.getReader();
        var parts = [];
        var total = 0;
        var pump = function() {
          return reader.read().then(function(r) {
            if (r.done) {
              var body = new Uint8Array(total);
              var at = 0;
              parts.forEach(function(p) {
                body.set(p, at);
                at += p.length;
              });
              return end(res.status, 0, body);
            }
            total += r.value.length;
            if (total > maxBytes) {
              why = 4;
              control.abort();
              return fail(4, "");
            }
            parts.push(r.value);
            return pump();
          });
        };
        return pump();
      })
      .catch(function(e) {
        if (why == 3 || why == 4) return;  // already told
        fail(why == 2 ? 2 : 1, String(e && e.message || e));
      });
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE char* tide_fetch_buffer(int id, int bytes) {
  return WebFetch::bufferFor(id, bytes);
}

extern "C" EMSCRIPTEN_KEEPALIVE void tide_fetch_finished(int id, int status, int kind) {
  WebFetch::finished(id, status, kind);
}

WebFetch* WebFetch::current_ = nullptr;

WebFetch::WebFetch(engine::MainThreadQueue& queue) : queue_(queue) {
  current_ = this;
}

WebFetch::~WebFetch() {
  if (current_ == this) current_ = nullptr;
}

void WebFetch::get(const std::string& url, double deadlineSeconds, std::size_t maxBodyBytes,
                   std::shared_ptr<const std::atomic<bool>> cancel, Done done) {
  const int id = nextId_++;
  requests_[id] = Request{std::move(cancel), std::move(done), maxBodyBytes, {}};
  tide_fetch_start(id, url.c_str(), deadlineSeconds * 1000.0, static_cast<double>(maxBodyBytes));
}

char* WebFetch::bufferFor(int id, int bytes) {
  if (!current_ || bytes <= 0) return nullptr;
  auto it = current_->requests_.find(id);
  if (it == current_->requests_.end()) return nullptr;
  // The page checked the limit already; an error text is short.
  it->second.bytes.resize(static_cast<std::size_t>(bytes));
  return it->second.bytes.data();
}

void WebFetch::finished(int id, int status, int kind) {
  if (!current_) return;
  auto it = current_->requests_.find(id);
  if (it == current_->requests_.end()) return;
  Request r = std::move(it->second);
  current_->requests_.erase(it);
  if (r.cancel && r.cancel->load()) return;
  sdk::HttpGetResult result;
  const std::string limit = std::to_string(r.maxBody);
  switch (kind) {
    case kAnswered:
      result.ok = true;
      result.status = status;
      result.body = std::move(r.bytes);
      break;
    case kTimedOut:
      result.timedOut = true;
      result.error = "no complete answer within the deadline";
      break;
    case kDeclaredTooLarge:
      result.tooLarge = true;
      result.error = "the answer declares " + r.bytes + " bytes, more than the limit of " + limit;
      break;
    case kTooLarge:
      result.tooLarge = true;
      result.error = "the answer passes the limit of " + limit + " bytes";
      break;
    default:
      result.error = "the browser could not fetch it: " + r.bytes.substr(0, 160);
  }
  current_->queue_.post([done = std::move(r.done), result = std::move(result)]() mutable {
    if (done) done(std::move(result));
  });
}
