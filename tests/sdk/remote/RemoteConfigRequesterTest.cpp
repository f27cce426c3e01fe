// The remote-configuration service over a platform's own GET (the browser's fetch), with a
// requester the test answers by hand: the same bounds, one request at a time, its outcomes.
#include "sdk/remote/RemoteConfig.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "sdk/remote/HttpRequester.h"

namespace {

using sdk::FetchOutcome;

class HandAnsweredRequester : public sdk::HttpRequester {
 public:
  struct Call {
    std::string url;
    double deadline;
    std::size_t maxBody;
    std::shared_ptr<const std::atomic<bool>> cancel;
    Done done;
  };
  void get(const std::string& url, double deadlineSeconds, std::size_t maxBodyBytes,
           std::shared_ptr<const std::atomic<bool>> cancel, Done done) override {
    calls.push_back({url, deadlineSeconds, maxBodyBytes, std::move(cancel), std::move(done)});
  }
  std::vector<Call> calls;
};

sdk::HttpGetResult answered(int status, std::string body) {
  sdk::HttpGetResult r;
  r.ok = true;
  r.status = status;
  r.body = std::move(body);
  return r;
}

class RemoteConfigRequester : public ::testing::Test {
 protected:
  RemoteConfigRequester() {
    world_.setService<sdk::HttpRequester>(&http_);
    profile_.source = "https://config.example/values.json";
    profile_.httpTimeoutSeconds = 2.5;
    profile_.maxAnswerBytes = 4096;
    profile_.latencySeconds = 0.1;
  }
  engine::World world_;
  HandAnsweredRequester http_;
  sdk::RemoteConfigProfile profile_;
};

TEST_F(RemoteConfigRequester, OneRequestWithTheProfilesBoundsAnswersEveryFetchAskedMeanwhile) {
  sdk::RemoteConfig rc(world_, profile_);
  std::vector<FetchOutcome> outcomes;
  for (int i = 0; i < 3; ++i) rc.fetch(0, [&](FetchOutcome o) { outcomes.push_back(o); });
  ASSERT_EQ(http_.calls.size(), 1u) << "one request at a time";
  const auto& call = http_.calls.front();
  EXPECT_EQ(call.url, profile_.source);
  EXPECT_DOUBLE_EQ(call.deadline, 2.5);
  EXPECT_EQ(call.maxBody, 4096u);
  EXPECT_TRUE(rc.requestInFlight());
  EXPECT_TRUE(outcomes.empty()) << "never inside the call";

  call.done(answered(200, R"({"isShowOA": 1})"));
  EXPECT_EQ(outcomes, std::vector<FetchOutcome>(3, FetchOutcome::Completed));
  EXPECT_FALSE(rc.requestInFlight());
  EXPECT_EQ(rc.sourceReads(), 1);
  EXPECT_TRUE(rc.lastError().empty()) << rc.lastError();

  std::optional<bool> changed;
  rc.activate([&](bool c) { changed = c; });
  for (int i = 0; i < 30 && !changed; ++i) world_.step(1.0 / 60);
  EXPECT_EQ(changed, true);
  EXPECT_EQ(rc.getValue("isShowOA").doubleValue(), 1);

  // The next fetch after the answer is a request of its own.
  rc.fetch(0, [&](FetchOutcome o) { outcomes.push_back(o); });
  EXPECT_EQ(http_.calls.size(), 2u);
}

TEST_F(RemoteConfigRequester, FailedAnswersFaultNamingWhyAndKeepTheActiveValues) {
  sdk::HttpGetResult tooLarge;
  tooLarge.error = "the answer passes the limit of 4096 bytes";
  tooLarge.tooLarge = true;
  sdk::HttpGetResult late;
  late.error = "no complete answer within the deadline";
  late.timedOut = true;
  const struct {
    const char* what;
    sdk::HttpGetResult result;
    const char* inError;
  } cases[] = {
      {"an error status", answered(404, "{}"), "HTTP status 404"},
      {"too large", tooLarge, "limit of 4096"},
      {"too slow", late, "deadline"},
      {"not a JSON object", answered(200, "[1, 2]"), "values.json"},
  };
  sdk::RemoteConfig rc(world_, profile_);
  std::optional<FetchOutcome> got;
  rc.fetch(0, [&](FetchOutcome o) { got = o; });
  http_.calls.back().done(answered(200, R"({"isShowOA": 1})"));
  rc.activate();
  for (int i = 0; i < 30; ++i) world_.step(1.0 / 60);
  ASSERT_EQ(rc.getValue("isShowOA").doubleValue(), 1);

  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    got.reset();
    rc.fetch(0, [&](FetchOutcome o) { got = o; });
    ASSERT_FALSE(http_.calls.empty());
    http_.calls.back().done(c.result);
    EXPECT_EQ(got, FetchOutcome::Faulted);
    EXPECT_NE(rc.lastError().find(c.inError), std::string::npos) << rc.lastError();
    EXPECT_FALSE(rc.requestInFlight());
    rc.activate();
    for (int i = 0; i < 30; ++i) world_.step(1.0 / 60);
    EXPECT_EQ(rc.getValue("isShowOA").doubleValue(), 1) << "a failed fetch changes nothing";
  }
}

TEST_F(RemoteConfigRequester, ARequestOutlivingTheServiceIsCancelledAndItsAnswerDropped) {
  std::optional<FetchOutcome> got;
  {
    sdk::RemoteConfig rc(world_, profile_);
    rc.fetch(0, [&](FetchOutcome o) { got = o; });
    ASSERT_EQ(http_.calls.size(), 1u);
    EXPECT_FALSE(http_.calls.front().cancel->load());
  }
  EXPECT_TRUE(http_.calls.front().cancel->load()) << "the requester is told to stop";
  http_.calls.front().done(answered(200, R"({"isShowOA": 1})"));  // a requester that answers anyway
  EXPECT_FALSE(got);
}

TEST_F(RemoteConfigRequester, FileSourcesDoNotGoThroughTheRequester) {
  profile_.source = "";
  sdk::RemoteConfig rc(world_, profile_);
  std::optional<FetchOutcome> got;
  rc.fetch(0, [&](FetchOutcome o) { got = o; });
  for (int i = 0; i < 30 && !got; ++i) world_.step(1.0 / 60);
  EXPECT_EQ(got, FetchOutcome::Completed);
  EXPECT_TRUE(http_.calls.empty());
}

}  // namespace
