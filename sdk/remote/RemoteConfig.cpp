#include "sdk/remote/RemoteConfig.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/util/TextFile.h"
#include "sdk/remote/HttpGet.h"
#include "sdk/remote/HttpRequester.h"

namespace sdk {

RemoteConfig::RemoteConfig(engine::World& world, RemoteConfigProfile profile)
    : world_(world), profile_(std::move(profile)) {}

RemoteConfig::~RemoteConfig() {
  // Expiring the token turns calls still queued in the world into no-ops. The flag must be set
  // before the join, or the join could last until the request's own deadline; a std::thread
  // destroyed while still joinable would end the program.
  alive_.reset();
  cancel_->store(true);
  if (worker_.joinable()) worker_.join();
}

void RemoteConfig::answerLater(std::function<void()> fn) {
  // The world can still hold the call after this object is gone, so the call keeps a weak
  // reference and checks it before running fn, which may have captured `this`.
  std::weak_ptr<int> alive = alive_;
  world_.after(profile_.latencySeconds, [alive, fn = std::move(fn)] {
    if (!alive.expired()) fn();
  });
}

void RemoteConfig::checkAndFixDependencies(std::function<void(DependencyStatus)> done) {
  if (profile_.neverAnswer) return;
  // Copied now, so a profile change during the latency does not alter an answer already under way.
  DependencyStatus status = profile_.dependencyStatus;
  answerLater([status, done = std::move(done)] {
    if (done) done(status);
  });
}

void RemoteConfig::fetch(double cacheExpirationSeconds, std::function<void(FetchOutcome)> done) {
  if (profile_.neverAnswer) return;
  double now = world_.time().unscaledTime;
  // With an expiration of 3600, a fetch stamped at 10 and asked again at 100 is 90 seconds old and
  // completes without a read. fetchedWaiting_ stays as it was, so values already activated do not
  // count as new again.
  if (cacheExpirationSeconds > 0 && haveFetched_ && now - fetchedAt_ < cacheExpirationSeconds) {
    answerLater([done = std::move(done)] {
      if (done) done(FetchOutcome::Completed);
    });
    return;
  }
  if (profile_.fetch != FetchOutcome::Completed) {
    FetchOutcome outcome = profile_.fetch;
    answerLater([this, outcome, done = std::move(done)] {
      if (outcome == FetchOutcome::Faulted) {
        lastError_ = "the fetch failed (as the profile says)";
        sayFault();
      }
      if (done) done(outcome);
    });
    return;
  }
  // Tested after the cache and the forced outcome, so both of those still answer on their own
  // while a request runs.
  if (inFlight_.load() > 0) {
    waiting_.push_back(std::move(done));
    return;
  }
  ++sourceReads_;
  std::string source = profile_.source;
  if (!RemoteConfigProfile::isUrl(source)) {
    answerLater([this, source, done = std::move(done)]() mutable {
      bool ok = false;
      std::string text;
      // With an error code file_size does not throw: a missing file skips the size test and is
      // reported by the read that follows.
      std::error_code ec;
      const std::string name = engine::Log::quote(source);
      // No source is a successful fetch of no values, so the next activation empties active_.
      if (source.empty()) {
        acceptValues({});
        ok = true;
      } else if (auto size = std::filesystem::file_size(source, ec);
                 !ec && size > profile_.maxAnswerBytes) {
        lastError_ = name + ": " + std::to_string(size) + " bytes, more than the limit of " +
                     std::to_string(profile_.maxAnswerBytes);
      } else if (!engine::readTextFile(source, text)) {
        lastError_ = name + ": cannot be read";
      } else if (std::string why; auto values = RemoteDocument::parse(text, &why)) {
        acceptValues(std::move(*values));
        ok = true;
      } else {
        lastError_ = name + ": " + engine::Log::quote(why, 160);
      }
      finishFetch(ok, std::move(done));
    });
    return;
  }
  waiting_.push_back(std::move(done));
  startRequest(source);
}

void RemoteConfig::startRequest(const std::string& url) {
  ++inFlight_;
  std::weak_ptr<int> alive = alive_;
  if (HttpRequester* http = world_.service<HttpRequester>()) {
    http->get(url, profile_.httpTimeoutSeconds, profile_.maxAnswerBytes, cancel_,
              [this, alive, url](HttpGetResult result) {
                if (!alive.expired()) takeAnswer(answerOf(url, std::move(result)));
              });
    return;
  }
  if (worker_.joinable()) worker_.join();  // the last one has posted its answer: it is ending
  engine::MainThreadQueue* queue = &world_.mainThread();
  worker_ = std::thread([this, alive, queue, url, profile = profile_, cancel = cancel_] {
    Answer answer = answerOf(
        url, httpGet(url, profile.httpTimeoutSeconds, profile.maxAnswerBytes, cancel.get()));
    // The stand-in joins this thread before it goes, so `this` outlives the post; the posted
    // call checks that it is still there when the main thread runs it.
    queue->post([this, alive, answer = std::move(answer)]() mutable {
      if (!alive.expired()) takeAnswer(std::move(answer));
    });
  });
}

RemoteConfig::Answer RemoteConfig::answerOf(const std::string& url, HttpGetResult http) {
  Answer a;
  const std::string name = engine::Log::quote(url);
  if (!http.ok) {
    a.error = name + ": " + http.error;
    return a;
  }
  if (http.status != 200) {
    a.error = name + ": HTTP status " + std::to_string(http.status);
    return a;
  }
  std::string why;
  auto values = RemoteDocument::parse(http.body, &why);
  if (!values) {
    a.error = name + ": " + engine::Log::quote(why, 160);
    return a;
  }
  a.ok = true;
  a.values = std::move(*values);
  return a;
}

void RemoteConfig::takeAnswer(Answer answer) {
  // The count drops and waiting_ is emptied before any callback runs, because a callback may call
  // fetch again; that call then starts a new request instead of joining this finished one.
  --inFlight_;
  if (answer.ok)
    acceptValues(std::move(answer.values));
  else
    lastError_ = std::move(answer.error);
  auto waiting = std::move(waiting_);
  waiting_.clear();
  if (waiting.empty()) return;
  // One warning for the request, however many fetches waited on it.
  finishFetch(answer.ok, std::move(waiting.front()));
  for (std::size_t i = 1; i < waiting.size(); ++i)
    if (waiting[i]) waiting[i](answer.ok ? FetchOutcome::Completed : FetchOutcome::Faulted);
}

void RemoteConfig::finishFetch(bool ok, std::function<void(FetchOutcome)> done) {
  if (ok) {
    lastError_.clear();
    lastSaid_.clear();
  } else {
    sayFault();
  }
  if (done) done(ok ? FetchOutcome::Completed : FetchOutcome::Faulted);
}

void RemoteConfig::sayFault() {
  // The same fault on every return to the foreground is said once, until a fetch succeeds.
  if (lastError_ == lastSaid_) {
    world_.log().info("remote config stand-in: " + lastError_);
    return;
  }
  // Only the latest fault is remembered: faults A, A, B, A give a warning, an info line, then two
  // warnings.
  lastSaid_ = lastError_;
  world_.log().warning("remote config stand-in: " + lastError_);
}

// Leaves active_ alone. Values equal to the active ones still count as waiting, so the next
// activation reports true.
void RemoteConfig::acceptValues(RemoteDocument::Values values) {
  fetched_ = std::move(values);
  haveFetched_ = true;
  fetchedWaiting_ = true;
  fetchedAt_ = world_.time().unscaledTime;
}

void RemoteConfig::activate(std::function<void(bool)> done) {
  if (profile_.neverAnswer) return;
  answerLater([this, done = std::move(done)] {
    // Read when the answer comes, not when activate is called, so a fetch that finishes during the
    // latency is included.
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

}  // namespace sdk
