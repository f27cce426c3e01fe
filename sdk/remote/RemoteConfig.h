#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sdk/remote/HttpGet.h"
#include "sdk/remote/RemoteConfigProfile.h"
#include "sdk/remote/RemoteDocument.h"
#include "sdk/remote/RemoteValue.h"

namespace engine {
class World;
}

namespace sdk {

// Stand-in for the remote-configuration service: a dependency check, fetch, activate and
// value reads over a key -> value document read from a file or fetched over HTTP (see
// RemoteConfigProfile). Every answer comes later, on the main thread (through the world's
// delayed calls or its main-thread queue); an HTTP fetch goes through the world's
// HttpRequester when it has one, else it runs on a worker thread of its own.
// Text from the source echoed in a log line or lastError() is cut short and made valid UTF-8.
// Calls are made on the main thread. Destroy it before the world it answers through.
class RemoteConfig {
 public:
  explicit RemoteConfig(engine::World& world, RemoteConfigProfile profile = {});
  RemoteConfig(const RemoteConfig&) = delete;
  RemoteConfig& operator=(const RemoteConfig&) = delete;
  // Ends an HTTP request in flight (within a few milliseconds, whatever the server does);
  // answers not yet given are dropped.
  ~RemoteConfig();

  // The behaviour in force; changes apply to calls made afterwards.
  RemoteConfigProfile& profile() { return profile_; }

  // Answers the profile's dependency status after its latency.
  void checkAndFixDependencies(std::function<void(DependencyStatus)> done);
  // Fetches the document. With a cache expiration > 0 (seconds) and a fetch younger than that,
  // it completes from the last fetch without going to the source; 0 always goes to the
  // source. Faulted when the source cannot be read, is not a JSON object, is larger than the
  // profile's maxAnswerBytes, the HTTP status is not 200 or the request passes its deadline.
  // A fetch asked while an HTTP request is under way sends no other: it gets that request's
  // outcome. The answer is parsed on the worker thread (on the main thread when it came through
  // an HttpRequester). Fetched values stay inactive until activate().
  void fetch(double cacheExpirationSeconds, std::function<void(FetchOutcome)> done);
  // Makes the last fetched values the active ones when its answer comes: true when fetched
  // values were waiting, false when there was nothing new.
  void activate(std::function<void(bool)> done = {});
  // The active value of `key`; an empty value for a key the active values lack.
  RemoteValue getValue(const std::string& key) const;

  // Keys asked of getValue so far, in order (to check the order in which a caller reads them).
  const std::vector<std::string>& keysRead() const { return keysRead_; }
  void clearKeysRead() { keysRead_.clear(); }
  // Times the source was read (file opened or HTTP request sent).
  int sourceReads() const { return sourceReads_; }
  // An HTTP request is under way.
  bool requestInFlight() const { return inFlight_.load() > 0; }
  // Why the last fetch that went to the source failed; empty after a success.
  const std::string& lastError() const { return lastError_; }

 private:
  // What a worker hands to the main thread: the values already parsed, or why not.
  struct Answer {
    bool ok = false;
    RemoteDocument::Values values;
    std::string error;
  };
  static Answer answerOf(const std::string& url, HttpGetResult http);
  void startRequest(const std::string& url);
  void takeAnswer(Answer answer);
  void acceptValues(RemoteDocument::Values values);
  void finishFetch(bool ok, std::function<void(FetchOutcome)> done);
  void sayFault();
  void answerLater(std::function<void()> fn);

  engine::World& world_;
  RemoteConfigProfile profile_;
  RemoteDocument::Values fetched_, active_;
  bool haveFetched_ = false;
  bool fetchedWaiting_ = false;
  double fetchedAt_ = 0;
  int sourceReads_ = 0;
  mutable std::vector<std::string> keysRead_;
  std::string lastError_;
  std::string lastSaid_;  // the fault last warned about, until a fetch succeeds
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  // At most one request at a time: fetches asked while it runs wait for its answer.
  std::atomic<int> inFlight_{0};
  std::vector<std::function<void(FetchOutcome)>> waiting_;
  std::thread worker_;
  std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace sdk
