#include "sdk/remote/RemoteConfig.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/RawHttpServer.h"
#include "tests/support/Stepping.h"
#include "tests/support/TempFolder.h"

namespace {

using sdk::FetchOutcome;
using tide_test::stepSeconds;

class RemoteConfigFile : public ::testing::Test {
 protected:
  RemoteConfigFile() {
    file_ = (dir_ / "values.json").string();
    write(R"({"isShowOA": 1, "banner_type": "2"})");
    profile_.source = file_;
    profile_.latencySeconds = 0.5;
  }
  // The temporary stream closes at the end of the statement, so the whole text is on disk before
  // the next fetch reads it.
  void write(const std::string& text) { std::ofstream(file_, std::ios::trunc) << text; }

  // Fetches and steps until the answer; the outcome, or nullopt when none came within 5 s.
  std::optional<FetchOutcome> fetchNow(sdk::RemoteConfig& rc, double cacheExpiration) {
    std::optional<FetchOutcome> got;
    rc.fetch(cacheExpiration, [&](FetchOutcome o) { got = o; });
    tide_test::stepUntil(
        world_, [&] { return got.has_value(); }, 5);
    return got;
  }
  void activateNow(sdk::RemoteConfig& rc) {
    bool done = false;
    rc.activate([&](bool) { done = true; });
    stepSeconds(world_, 1);
    ASSERT_TRUE(done);
  }

  engine::World world_;
  tide_test::TempFolder folder_{"tide-remote"};
  // Members are initialised in the order declared, so folder_ must stay above dir_, which takes
  // its path.
  std::filesystem::path dir_ = folder_.path();
  std::string file_;
  sdk::RemoteConfigProfile profile_;
};

TEST_F(RemoteConfigFile, AnswersComeOnlyAfterTheLatency) {
  sdk::RemoteConfig rc(world_, profile_);
  std::optional<sdk::DependencyStatus> status;
  rc.checkAndFixDependencies([&](sdk::DependencyStatus s) { status = s; });
  EXPECT_FALSE(status) << "never inside the call";
  // 0.4 s is still short of the 0.5 s latency; the next 0.2 s bring the total to 0.6 s and release
  // the answer.
  stepSeconds(world_, 0.4);
  EXPECT_FALSE(status);
  stepSeconds(world_, 0.2);
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, sdk::DependencyStatus::Available);

  // The profile can be changed on a live service, and the next call answers with the new status.
  rc.profile().dependencyStatus = sdk::DependencyStatus::UnavailableMissing;
  status.reset();
  rc.checkAndFixDependencies([&](sdk::DependencyStatus s) { status = s; });
  stepSeconds(world_, 0.6);
  EXPECT_EQ(status, sdk::DependencyStatus::UnavailableMissing);
}

TEST_F(RemoteConfigFile, FetchedValuesShowOnlyOnceActivated) {
  sdk::RemoteConfig rc(world_, profile_);
  ASSERT_EQ(fetchNow(rc, 0), FetchOutcome::Completed);
  // The fetch has completed, but its values are not active yet, so the key reads as empty text.
  EXPECT_EQ(rc.getValue("isShowOA").stringValue(), "");
  std::optional<bool> changed;
  rc.activate([&](bool c) { changed = c; });
  EXPECT_EQ(rc.getValue("isShowOA").stringValue(), "") << "activation takes effect with its answer";
  stepSeconds(world_, 0.6);
  // Comparing the optional itself also fails when no answer came, since an empty optional never
  // equals true.
  EXPECT_EQ(changed, true);
  EXPECT_EQ(rc.getValue("isShowOA").doubleValue(), 1);
  // The file holds this one as the text "2" and isShowOA as the number 1; both read as numbers.
  EXPECT_EQ(rc.getValue("banner_type").doubleValue(), 2);
  // An unknown key gives empty text instead of an error.
  EXPECT_EQ(rc.getValue("missing").stringValue(), "");

  changed.reset();
  rc.activate([&](bool c) { changed = c; });
  stepSeconds(world_, 0.6);
  EXPECT_EQ(changed, false) << "nothing new to activate";
}

TEST_F(RemoteConfigFile, ZeroCacheExpirationAlwaysGoesToTheSource) {
  sdk::RemoteConfig rc(world_, profile_);
  ASSERT_EQ(fetchNow(rc, 0), FetchOutcome::Completed);
  // Changing the file between the fetches makes the second read visible in the value as well as in
  // the counter.
  write(R"({"isShowOA": 0})");
  ASSERT_EQ(fetchNow(rc, 0), FetchOutcome::Completed);
  EXPECT_EQ(rc.sourceReads(), 2);
  activateNow(rc);
  EXPECT_EQ(rc.getValue("isShowOA").stringValue(), "0");
}

TEST_F(RemoteConfigFile, AFreshEnoughFetchIsServedFromTheCache) {
  sdk::RemoteConfig rc(world_, profile_);
  ASSERT_EQ(fetchNow(rc, 3600), FetchOutcome::Completed);
  write(R"({"isShowOA": 0})");
  // The first fetch is about half a second old, far below 3600 s, so this one completes without
  // reading the rewritten file.
  ASSERT_EQ(fetchNow(rc, 3600), FetchOutcome::Completed);
  EXPECT_EQ(rc.sourceReads(), 1);
  activateNow(rc);
  // By now the second fetch and the activation have aged the cached values by about 1.5 s of world
  // time, which is why an expiration of 1 below counts them as stale.
  EXPECT_EQ(rc.getValue("isShowOA").stringValue(), "1");
  // Once older than the expiration, the source is read again.
  ASSERT_EQ(fetchNow(rc, 1), FetchOutcome::Completed);
  EXPECT_EQ(rc.sourceReads(), 2);
}

TEST_F(RemoteConfigFile, ScriptedFailuresAndBrokenSourcesFaultAndKeepTheActiveValues) {
  sdk::RemoteConfig rc(world_, profile_);
  // A good fetch and activation come first, so there is an active "1" that the failures below
  // could damage.
  ASSERT_EQ(fetchNow(rc, 0), FetchOutcome::Completed);
  activateNow(rc);

  rc.profile().fetch = FetchOutcome::Cancelled;
  EXPECT_EQ(fetchNow(rc, 0), FetchOutcome::Cancelled);
  rc.profile().fetch = FetchOutcome::Faulted;
  EXPECT_EQ(fetchNow(rc, 0), FetchOutcome::Faulted);
  EXPECT_EQ(rc.sourceReads(), 1) << "scripted outcomes never read the source";

  rc.profile().fetch = FetchOutcome::Completed;
  // The JSON is cut off after the colon, so the file can be read but not parsed.
  write("{\"isShowOA\": ");
  EXPECT_EQ(fetchNow(rc, 0), FetchOutcome::Faulted);
  EXPECT_NE(rc.lastError().find(file_), std::string::npos);
  rc.profile().source = file_ + ".absent";
  EXPECT_EQ(fetchNow(rc, 0), FetchOutcome::Faulted);
  // Activating after the failures shows that none of them left values waiting to replace the
  // active ones.
  activateNow(rc);
  EXPECT_EQ(rc.getValue("isShowOA").stringValue(), "1");
}

TEST_F(RemoteConfigFile, ASilentServiceNeverAnswers) {
  profile_.neverAnswer = true;
  sdk::RemoteConfig rc(world_, profile_);
  int answers = 0;
  rc.checkAndFixDependencies([&](sdk::DependencyStatus) { ++answers; });
  rc.fetch(0, [&](FetchOutcome) { ++answers; });
  rc.activate([&](bool) { ++answers; });
  // 60 s is 120 times the latency, so a merely late answer would be counted.
  stepSeconds(world_, 60);
  EXPECT_EQ(answers, 0);
}

TEST_F(RemoteConfigFile, AnswersDueAfterTheServiceIsGoneAreDropped) {
  int answers = 0;
  {
    // The inner scope destroys the service before its 0.5 s latency has passed, while the world
    // and the counter live on to show a late call.
    sdk::RemoteConfig rc(world_, profile_);
    rc.fetch(0, [&](FetchOutcome) { ++answers; });
  }
  stepSeconds(world_, 1);
  EXPECT_EQ(answers, 0);
}

TEST(RemoteConfigHttp, FetchesTheDocumentFromALoopbackServer) {
  tide_test::LoopbackServer server(R"({"isShowFirstOA": "1", "dataAdsConfig": {"a": 1}})");
  engine::World world;
  sdk::RemoteConfigProfile profile;
  profile.source = server.url();
  profile.latencySeconds = 0;
  sdk::RemoteConfig rc(world, profile);
  std::optional<FetchOutcome> got;
  rc.fetch(0, [&](FetchOutcome o) { got = o; });
  // World time alone cannot bring this answer, as the request runs against a server on another
  // thread; the pump waits in wall time.
  ASSERT_TRUE(tide_test::pumpUntil(world, [&] { return got.has_value(); }));
  EXPECT_EQ(*got, FetchOutcome::Completed) << rc.lastError();
  EXPECT_EQ(server.requests(), 1);
  rc.activate();
  // With zero latency the activation is due at once, but it still needs a step to be delivered.
  world.step(0);
  EXPECT_EQ(rc.getValue("isShowFirstOA").doubleValue(), 1);
  // A nested object is readable as compact JSON text, without the space the server sent.
  EXPECT_EQ(rc.getValue("dataAdsConfig").stringValue(), R"({"a":1})");
}

TEST(RemoteConfigHttp, ErrorStatusAndTimeoutFault) {
  engine::World world;
  sdk::RemoteConfigProfile profile;
  profile.latencySeconds = 0;
  profile.httpTimeoutSeconds = 0.3;
  {
    // The body is a valid document, so only the status 500 can make this fetch fault.
    tide_test::LoopbackServer server("{}", 500);
    profile.source = server.url();
    sdk::RemoteConfig rc(world, profile);
    std::optional<FetchOutcome> got;
    rc.fetch(0, [&](FetchOutcome o) { got = o; });
    ASSERT_TRUE(tide_test::pumpUntil(world, [&] { return got.has_value(); }));
    EXPECT_EQ(*got, FetchOutcome::Faulted);
    EXPECT_NE(rc.lastError().find("500"), std::string::npos) << rc.lastError();
  }
  {
    tide_test::LoopbackServer server("{}");
    // The server takes the request but holds its answer, so the 0.3 s timeout has to end the
    // fetch.
    server.hold();
    profile.source = server.url();
    sdk::RemoteConfig rc(world, profile);
    std::optional<FetchOutcome> got;
    rc.fetch(0, [&](FetchOutcome o) { got = o; });
    ASSERT_TRUE(tide_test::pumpUntil(world, [&] { return got.has_value(); }));
    EXPECT_EQ(*got, FetchOutcome::Faulted);
    EXPECT_FALSE(rc.requestInFlight());
  }
  {
    // Nothing listens on a port the server has just given back.
    int port;
    {
      // The inner scope closes the server and leaves only its port number, so the connection below
      // finds no listener.
      tide_test::LoopbackServer gone("{}");
      port = gone.port();
    }
    profile.source = "http://127.0.0.1:" + std::to_string(port) + "/config";
    sdk::RemoteConfig rc(world, profile);
    std::optional<FetchOutcome> got;
    rc.fetch(0, [&](FetchOutcome o) { got = o; });
    ASSERT_TRUE(tide_test::pumpUntil(world, [&] { return got.has_value(); }));
    EXPECT_EQ(*got, FetchOutcome::Faulted);
  }
}

// What a hostile or broken server can do to a fetch: each answer faults with one warning, the
// active values stay, and no answer holds more than the limit or outlives the deadline.
class RemoteConfigBounds : public ::testing::Test {
 protected:
  // Zero latency leaves the network as the only delay. The 64 KiB limit and 1 s deadline are
  // defaults that single tests override.
  RemoteConfigBounds() {
    profile_.latencySeconds = 0;
    profile_.maxAnswerBytes = 64 * 1024;
    profile_.httpTimeoutSeconds = 1;
  }
  std::optional<FetchOutcome> fetchFrom(sdk::RemoteConfig& rc) {
    std::optional<FetchOutcome> got;
    rc.fetch(0, [&](FetchOutcome o) { got = o; });
    // The result of the pump is not needed: when 10 s pass without an answer, the returned
    // optional is empty and matches no expected outcome.
    tide_test::pumpUntil(
        world_, [&] { return got.has_value(); }, 10);
    return got;
  }
  engine::World world_;
  sdk::RemoteConfigProfile profile_;
};

TEST_F(RemoteConfigBounds, AnUnboundedAnswerIsRefusedAsItStreamsIn) {
  // 256 MiB with no length announced: refused once past the limit, long before the end.
  tide_test::RawHttpServer server({"HTTP/1.1 200 OK\r\n\r\n", 256ull << 20});
  profile_.source = server.url();
  // A deadline this long keeps the size limit, not the time, as the reason for the refusal.
  profile_.httpTimeoutSeconds = 20;
  sdk::RemoteConfig rc(world_, profile_);
  EXPECT_EQ(fetchFrom(rc), FetchOutcome::Faulted);
  EXPECT_NE(rc.lastError().find("larger than the limit"), std::string::npos) << rc.lastError();
  // Socket buffers let the server send more than the client accepts, so the bound is a loose 64
  // MiB, a quarter of the full answer, and not the 64 KiB limit.
  EXPECT_LT(server.bytesSent(), 64ull << 20) << "the client stopped reading";
  EXPECT_EQ(world_.log().count("remote config stand-in:"), 1u);
}

TEST_F(RemoteConfigBounds, AnAnnouncedHugeAnswerIsRefusedAtItsHead) {
  tide_test::RawHttpServer server(
      {"HTTP/1.1 200 OK\r\nContent-Length: 1073741824\r\n\r\n", 0, 65536, 0, true});
  profile_.source = server.url();
  sdk::RemoteConfig rc(world_, profile_);
  EXPECT_EQ(fetchFrom(rc), FetchOutcome::Faulted);
  // The announced length, 1 GiB against a limit of 64 KiB, appears in the error, which ties the
  // refusal to the header.
  EXPECT_NE(rc.lastError().find("1073741824"), std::string::npos) << rc.lastError();
}

TEST_F(RemoteConfigBounds, ATricklingServerMeetsOneDeadlineForTheWholeRequest) {
  // A byte every 50 ms: no single read waits long, but the whole never ends in time.
  for (const char* head :
       {"HTTP/1.1 200 OK\r\nX-Slow: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
        "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n"}) {
    SCOPED_TRACE(head);
    // 1000 bytes at 50 ms each would take 50 s, a hundred times the deadline. The first head
    // stalls inside a header line and the second inside the body, so both phases must obey the
    // same clock.
    tide_test::RawHttpServer server({head, 1000, 1, 50});
    profile_.source = server.url();
    profile_.httpTimeoutSeconds = 0.5;
    sdk::RemoteConfig rc(world_, profile_);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(fetchFrom(rc), FetchOutcome::Faulted);
    // The bound is ten times the deadline, to tolerate a slow machine while still ruling out the
    // 50 s trickle.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5);
    EXPECT_NE(rc.lastError().find("deadline"), std::string::npos) << rc.lastError();
    EXPECT_FALSE(rc.requestInFlight());
  }
}

TEST_F(RemoteConfigBounds, QuittingDoesNotWaitForARequestInFlight) {
  tide_test::LoopbackServer server("{}");
  server.hold();
  profile_.source = server.url();
  profile_.httpTimeoutSeconds = 60;
  // Held by pointer so that the test can destroy the service at a chosen moment and time it.
  auto rc = std::make_unique<sdk::RemoteConfig>(world_, profile_);
  int answers = 0;
  rc->fetch(0, [&](FetchOutcome) { ++answers; });
  // Waiting until the server has counted the request makes sure it is really in flight when the
  // service is destroyed.
  ASSERT_TRUE(tide_test::pumpUntil(world_, [&] { return server.requests() == 1; }));
  const auto start = std::chrono::steady_clock::now();
  rc.reset();
  // Far under the request's 60 s deadline; the bound itself is a few milliseconds.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5);
  // Stepping on after the destruction would run a leftover callback, which must not happen.
  stepSeconds(world_, 1);
  EXPECT_EQ(answers, 0);
}

TEST_F(RemoteConfigBounds, FetchesAskedWhileOneIsInFlightShareItsRequest) {
  tide_test::LoopbackServer server(R"({"isShowOA": 1})");
  server.hold();
  profile_.source = server.url();
  profile_.httpTimeoutSeconds = 20;
  sdk::RemoteConfig rc(world_, profile_);
  std::vector<FetchOutcome> got;
  // All three are asked before the world is stepped, so the later two find the first still
  // unanswered.
  for (int i = 0; i < 3; ++i) rc.fetch(0, [&](FetchOutcome o) { got.push_back(o); });
  ASSERT_TRUE(tide_test::pumpUntil(world_, [&] { return server.requests() == 1; }));
  // Half a second of stepping while the server holds its answer gives a wrongly started second
  // request the chance to show in the count.
  stepSeconds(world_, 0.5);
  server.release();
  ASSERT_TRUE(tide_test::pumpUntil(world_, [&] { return got.size() == 3; }));
  EXPECT_EQ(got, std::vector<FetchOutcome>(3, FetchOutcome::Completed));
  EXPECT_EQ(server.requests(), 1);
  EXPECT_EQ(rc.sourceReads(), 1);
  // Once it has ended, the next fetch goes to the source again.
  ASSERT_EQ(fetchFrom(rc), FetchOutcome::Completed);
  EXPECT_EQ(server.requests(), 2);
}

TEST_F(RemoteConfigBounds, WhatTheServerSaysReachesTheLogShortAndValid) {
  // The body is not JSON and mixes bytes that are invalid in UTF-8 (ff, fe) with control
  // characters, among them the escape that starts a terminal colour code.
  std::string garbage = "HTTP/1.1 200 OK\r\n\r\n{\"k\xff\xfe\x01\x1b[31m";
  // The 5000 extra letters stay below the 64 KiB limit, so parsing is what fails, yet they would
  // break the 400 byte bound if the message repeated them whole.
  garbage += std::string(5000, 'Z');
  tide_test::RawHttpServer server({garbage});
  profile_.source = server.url();
  sdk::RemoteConfig rc(world_, profile_);
  EXPECT_EQ(fetchFrom(rc), FetchOutcome::Faulted);
  ASSERT_FALSE(world_.log().history().empty());
  for (const std::string& text : {rc.lastError(), world_.log().history().back().text}) {
    EXPECT_LT(text.size(), 400u) << text;
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    EXPECT_EQ(text.find('\xff'), std::string::npos);
    EXPECT_EQ(engine::Log::quote(text, text.size() + 1), text) << "valid UTF-8, nothing replaced";
  }
}

}  // namespace
