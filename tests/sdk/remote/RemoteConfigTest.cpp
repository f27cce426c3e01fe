#include "sdk/remote/RemoteConfig.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/core/World.h"
#include "tests/support/LoopbackServer.h"

namespace {

using sdk::FetchOutcome;
using tide_test::stepSeconds;

class RemoteConfigFile : public ::testing::Test {
 protected:
  RemoteConfigFile() {
    dir_ = std::filesystem::temp_directory_path() / ("tide_remote_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    file_ = (dir_ / "values.json").string();
    write(R"({"isShowOA": 1, "banner_type": "2"})");
    profile_.source = file_;
    profile_.latencySeconds = 0.5;
  }
  ~RemoteConfigFile() override { std::filesystem::remove_all(dir_); }
  void write(const std::string& text) { std::ofstream(file_, std::ios::trunc) << text; }

  // Fetches and steps until the answer; the outcome, or nullopt when none came within 5 s.
  std::optional<FetchOutcome> fetchNow(sdk::RemoteConfig& rc, double cacheExpiration) {
    std::optional<FetchOutcome> got;
    rc.fetch(cacheExpiration, [&](FetchOutcome o) { got = o; });
    for (int i = 0; i < 300 && !got; ++i) world_.step(1.0 / 60);
    return got;
  }
  void activateNow(sdk::RemoteConfig& rc) {
    bool done = false;
    rc.activate([&](bool) { done = true; });
    stepSeconds(world_, 1);
    ASSERT_TRUE(done);
  }

  engine::World world_;
  std::filesystem::path dir_;
  std::string file_;
  sdk::RemoteConfigProfile profile_;
};

TEST_F(RemoteConfigFile, AnswersComeOnlyAfterTheLatency) {
  sdk::RemoteConfig rc(world_, profile_);
  std::optional<sdk::DependencyStatus> status;
  rc.checkAndFixDependencies([&](sdk::DependencyStatus s) { status = s; });
  EXPECT_FALSE(status) << "never inside the call";
  stepSeconds(world_, 0.4);
  EXPECT_FALSE(status);
  stepSeconds(world_, 0.2);
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, sdk::DependencyStatus::Available);

  rc.profile().dependencyStatus = sdk::DependencyStatus::UnavailableMissing;
  status.reset();
  rc.checkAndFixDependencies([&](sdk::DependencyStatus s) { status = s; });
  stepSeconds(world_, 0.6);
  EXPECT_EQ(status, sdk::DependencyStatus::UnavailableMissing);
}

TEST_F(RemoteConfigFile, FetchedValuesShowOnlyOnceActivated) {
  sdk::RemoteConfig rc(world_, profile_);
  ASSERT_EQ(fetchNow(rc, 0), FetchOutcome::Completed);
  EXPECT_EQ(rc.getValue("isShowOA").stringValue(), "");
  std::optional<bool> changed;
  rc.activate([&](bool c) { changed = c; });
  EXPECT_EQ(rc.getValue("isShowOA").stringValue(), "") << "activation takes effect with its answer";
  stepSeconds(world_, 0.6);
  EXPECT_EQ(changed, true);
  EXPECT_EQ(rc.getValue("isShowOA").doubleValue(), 1);
  EXPECT_EQ(rc.getValue("banner_type").doubleValue(), 2);
  EXPECT_EQ(rc.getValue("missing").stringValue(), "");

  changed.reset();
  rc.activate([&](bool c) { changed = c; });
  stepSeconds(world_, 0.6);
  EXPECT_EQ(changed, false) << "nothing new to activate";
}

TEST_F(RemoteConfigFile, ZeroCacheExpirationAlwaysGoesToTheSource) {
  sdk::RemoteConfig rc(world_, profile_);
  ASSERT_EQ(fetchNow(rc, 0), FetchOutcome::Completed);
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
  ASSERT_EQ(fetchNow(rc, 3600), FetchOutcome::Completed);
  EXPECT_EQ(rc.sourceReads(), 1);
  activateNow(rc);
  EXPECT_EQ(rc.getValue("isShowOA").stringValue(), "1");
  // Once older than the expiration, the source is read again.
  ASSERT_EQ(fetchNow(rc, 1), FetchOutcome::Completed);
  EXPECT_EQ(rc.sourceReads(), 2);
}

TEST_F(RemoteConfigFile, ScriptedFailuresAndBrokenSourcesFaultAndKeepTheActiveValues) {
  sdk::RemoteConfig rc(world_, profile_);
  ASSERT_EQ(fetchNow(rc, 0), FetchOutcome::Completed);
  activateNow(rc);

  rc.profile().fetch = FetchOutcome::Cancelled;
  EXPECT_EQ(fetchNow(rc, 0), FetchOutcome::Cancelled);
  rc.profile().fetch = FetchOutcome::Faulted;
  EXPECT_EQ(fetchNow(rc, 0), FetchOutcome::Faulted);
  EXPECT_EQ(rc.sourceReads(), 1) << "scripted outcomes never read the source";

  rc.profile().fetch = FetchOutcome::Completed;
  write("{\"isShowOA\": ");
  EXPECT_EQ(fetchNow(rc, 0), FetchOutcome::Faulted);
  EXPECT_NE(rc.lastError().find(file_), std::string::npos);
  rc.profile().source = file_ + ".absent";
  EXPECT_EQ(fetchNow(rc, 0), FetchOutcome::Faulted);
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
  stepSeconds(world_, 60);
  EXPECT_EQ(answers, 0);
}

TEST_F(RemoteConfigFile, AnswersDueAfterTheServiceIsGoneAreDropped) {
  int answers = 0;
  {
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
  ASSERT_TRUE(tide_test::pumpUntil(world, [&] { return got.has_value(); }));
  EXPECT_EQ(*got, FetchOutcome::Completed) << rc.lastError();
  EXPECT_EQ(server.requests(), 1);
  rc.activate();
  world.step(0);
  EXPECT_EQ(rc.getValue("isShowFirstOA").doubleValue(), 1);
  EXPECT_EQ(rc.getValue("dataAdsConfig").stringValue(), R"({"a":1})");
}

TEST(RemoteConfigHttp, ErrorStatusAndTimeoutFault) {
  engine::World world;
  sdk::RemoteConfigProfile profile;
  profile.latencySeconds = 0;
  profile.httpTimeoutSeconds = 0.3;
  {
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

}  // namespace
