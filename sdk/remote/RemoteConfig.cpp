#include "sdk/remote/RemoteConfig.h"

#include <httplib.h>

#include <cmath>

#include "engine/core/World.h"
#include "engine/util/TextFile.h"

namespace sdk {

RemoteConfig::RemoteConfig(engine::World& world, RemoteConfigProfile profile)
    : world_(world), profile_(std::move(profile)) {}

RemoteConfig::~RemoteConfig() {
  alive_.reset();
  for (auto& w : workers_) w.thread.join();
}

void RemoteConfig::answerLater(std::function<void()> fn) {
  std::weak_ptr<int> alive = alive_;
  world_.after(profile_.latencySeconds, [alive, fn = std::move(fn)] {
    if (!alive.expired()) fn();
  });
}

void RemoteConfig::checkAndFixDependencies(std::function<void(DependencyStatus)> done) {
  if (profile_.neverAnswer) return;
  DependencyStatus status = profile_.dependencyStatus;
  answerLater([status, done = std::move(done)] {
    if (done) done(status);
  });
}

void RemoteConfig::fetch(double cacheExpirationSeconds, std::function<void(FetchOutcome)> done) {
  if (profile_.neverAnswer) return;
  double now = world_.time().unscaledTime;
  if (cacheExpirationSeconds > 0 && haveFetched_ && now - fetchedAt_ < cacheExpirationSeconds) {
    answerLater([done = std::move(done)] {
      if (done) done(FetchOutcome::Completed);
    });
    return;
  }
  if (profile_.fetch != FetchOutcome::Completed) {
    FetchOutcome outcome = profile_.fetch;
    answerLater([outcome, done = std::move(done)] {
      if (done) done(outcome);
    });
    return;
  }
  ++sourceReads_;
  std::string source = profile_.source;
  if (!RemoteConfigProfile::isUrl(source)) {
    answerLater([this, source, done = std::move(done)]() mutable {
      bool ok;
      if (source.empty()) {
        ok = takeDocument("{}", "an empty source");
      } else {
        std::string text;
        if (engine::readTextFile(source, text)) {
          ok = takeDocument(text, source);
        } else {
          ok = false;
          lastError_ = source + ": cannot be read";
        }
      }
      finishFetch(ok, std::move(done));
    });
    return;
  }
  // Threads that have finished are joined here, so a long session keeps at most a few.
  std::erase_if(workers_, [](Worker& w) {
    if (!w.finished->load()) return false;
    w.thread.join();
    return true;
  });
  ++inFlight_;
  auto finished = std::make_shared<std::atomic<bool>>(false);
  std::weak_ptr<int> alive = alive_;
  double timeout = profile_.httpTimeoutSeconds;
  engine::MainThreadQueue* queue = &world_.mainThread();
  std::thread thread(
      [this, alive, queue, finished, source, timeout, done = std::move(done)]() mutable {
        HttpResult result = httpGet(source, timeout);
        // The stand-in joins this thread before it goes, so `this` outlives the post; the posted
        // call checks that it is still there when the main thread runs it.
        queue->post(
            [this, alive, source, result = std::move(result), done = std::move(done)]() mutable {
              if (alive.expired()) return;
              --inFlight_;
              bool ok = result.ok ? takeDocument(result.body, source) : false;
              if (!result.ok) lastError_ = source + ": " + result.error;
              finishFetch(ok, std::move(done));
            });
        finished->store(true);
      });
  workers_.push_back(Worker{std::move(thread), std::move(finished)});
}

void RemoteConfig::finishFetch(bool ok, std::function<void(FetchOutcome)> done) {
  if (ok) {
    lastError_.clear();
  } else {
    world_.log().warning("remote config stand-in: " + lastError_);
  }
  if (done) done(ok ? FetchOutcome::Completed : FetchOutcome::Faulted);
}

bool RemoteConfig::takeDocument(const std::string& text, const std::string& origin) {
  std::string why;
  auto values = RemoteDocument::parse(text, &why);
  if (!values) {
    lastError_ = origin + ": " + why;
    return false;
  }
  fetched_ = std::move(*values);
  haveFetched_ = true;
  fetchedWaiting_ = true;
  fetchedAt_ = world_.time().unscaledTime;
  return true;
}

void RemoteConfig::activate(std::function<void(bool)> done) {
  if (profile_.neverAnswer) return;
  answerLater([this, done = std::move(done)] {
    bool changed = fetchedWaiting_;
    if (fetchedWaiting_) active_ = fetched_;
    fetchedWaiting_ = false;
    if (done) done(changed);
  });
}

RemoteValue RemoteConfig::getValue(const std::string& key) const {
  keysRead_.push_back(key);
  auto it = active_.find(key);
  return it == active_.end() ? RemoteValue{} : RemoteValue{it->second};
}

RemoteConfig::HttpResult RemoteConfig::httpGet(const std::string& url, double timeoutSeconds) {
  HttpResult r;
  std::size_t schemeEnd = url.find("://");
  if (!RemoteConfigProfile::isUrl(url) || schemeEnd == std::string::npos) {
    r.error = "not an http:// or https:// URL";
    return r;
  }
  schemeEnd += 3;
  auto slash = url.find('/', schemeEnd);
  std::string hostPort = url.substr(0, slash);
  std::string path = slash == std::string::npos ? "/" : url.substr(slash);
  if (hostPort.size() == schemeEnd) {
    r.error = "no host in the URL";
    return r;
  }
  try {
    httplib::Client client(hostPort);
    auto sec = static_cast<time_t>(timeoutSeconds);
    auto usec = static_cast<time_t>(std::round((timeoutSeconds - static_cast<double>(sec)) * 1e6));
    client.set_connection_timeout(sec, usec);
    client.set_read_timeout(sec, usec);
    client.set_write_timeout(sec, usec);
    auto res = client.Get(path);
    if (!res) {
      r.error = "request failed: " + httplib::to_string(res.error());
    } else if (res->status != 200) {
      r.error = "HTTP status " + std::to_string(res->status);
    } else {
      r.ok = true;
      r.body = std::move(res->body);
    }
  } catch (const std::exception& e) {
    r.error = std::string("request failed: ") + e.what();
  }
  return r;
}

}  // namespace sdk
