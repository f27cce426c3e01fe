/*
 * Runs RemoteConfigController against the sdk::RemoteConfig service, fed from a file or a loopback
 * HTTP server, and checks whether configured or remote values end up in its fields. The service is
 * registered before Init, which waits for a dependency answer and then for a fetch; both arrive
 * only while the world is stepped. A completed fetch replaces the configured values key by key,
 * whereas a failure, a cancellation or a passed time bound keeps them and still lets start-up go
 * on. Regaining focus later either fetches again or, once a fetch has succeeded, only calls the
 * ads hook.
 */
#include "game/startup/RemoteConfigController.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "game/startup/ConfiguredRemoteValues.h"
#include "sdk/remote/RemoteConfig.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"

namespace {

using tide_test::stepSeconds;

// Each of the eleven fields differs from its counterpart in kFullRemote, so a field's value shows
// where it came from: banner_type is 7 when configured and 1 when remote.
ConfiguredRemoteValues configured() {
  ConfiguredRemoteValues c;
  c.my_mediation = R"({"typeMediation":1,"idFA":"configured"})";
  c.ads_config_native = R"({"isEnable":false})";
  c.banner_collab = 5;
  c.value_super_impression_ads = 1;
  c.value_impress_ads = 1;
  c.banner_type = 7;
  c.dataAdsConfig = "configured-ads";
  c.isShowOA = 1;
  c.isShowFirstOA = 1;
  c.firstSessionOA = 1;
  c.dataLevelConfig = "[{\"maxPoint\":10}]";
  return c;
}

// Objects and lists are expected back as compact text with sorted keys, so my_mediation, written
// with typeMediation first, is compared with idFA first.
const char* const kFullRemote = R"({"firstSessionOA": 0, "isShowFirstOA": 0, "isShowOA": 0,
  "my_mediation": {"typeMediation": 0, "idFA": "remote"}, "dataAdsConfig": "remote-ads",
  "dataLevelConfig": [{"maxPoint": 99}], "ads_config_native": {"isEnable": true},
  "banner_collab": 0, "value_super_impression_ads": 3, "value_impress_ads": 2, "banner_type": 1})";

class RemoteConfigControllerTest : public ::testing::Test {
 protected:
  // The latency applies to each answer in turn: with 0.5 s the dependency answer is due at 0.5 s
  // after Init and the fetch answer at about 1 s. The step lengths in the tests follow from this.
  RemoteConfigControllerTest() {
    profile_.source = file_.string();
    profile_.latencySeconds = 0.5;
  }

  void serve(const std::string& doc) { std::ofstream(file_, std::ios::trunc) << doc; }

  // The service, then the component on its own object, configured; one frame so that its
  // first frame has passed.
  RemoteConfigController& make() {
    // Tests set up profile_ before they call make(), since the service is built from it here. A
    // service that already runs is changed through service_->profile() instead.
    service_ = std::make_unique<sdk::RemoteConfig>(world_, profile_);
    world_.setService<sdk::RemoteConfig>(service_.get());
    auto& rc = world_.createObject("RemoteConfig").addComponent<RemoteConfigController>();
    rc.ApplyConfigured(configured());
    // Both hooks only record their calls, so the tests can tell a nudge to the ads controller from
    // a restart with new mediation data without having an ads controller.
    rc.adsCheckOnPause = [this] { ++checkOnPause_; };
    rc.adsReInitAllData = [this](const std::string& data) { reInitData_.push_back(data); };
    world_.step(1.0 / 60);
    return rc;
  }
  bool logged(const char* line) { return world_.log().contains(line); }
  std::size_t count(const char* line) { return world_.log().count(line); }

  engine::World world_;
  tide_test::TempFolder folder_{"tide-rcc"};
  // Built from folder_, and read by the constructor for the profile's source, so the declaration
  // order matters.
  std::filesystem::path file_ = folder_ / "remote.json";
  sdk::RemoteConfigProfile profile_;
  std::unique_ptr<sdk::RemoteConfig> service_;
  int checkOnPause_ = 0;
  std::vector<std::string> reInitData_;
};

TEST_F(RemoteConfigControllerTest, StartUpFetchAppliesTheElevenKeysAndReportsReady) {
  serve(kFullRemote);
  auto& rc = make();
  EXPECT_EQ(RemoteConfigController::instance, &rc);
  EXPECT_TRUE(rc.isFetching) << "under way from construction";
  rc.Init();
  EXPECT_TRUE(logged("Init RemoteConfig"));
  EXPECT_FALSE(rc.CheckInit());
  // Past the dependency answer at 0.5 s but short of the fetch answer at about 1 s, which makes
  // the state between the two visible.
  stepSeconds(world_, 0.6);
  EXPECT_TRUE(rc.dependency);
  EXPECT_FALSE(rc.isInit) << "the fetch is still running when the dependency answer is handled";
  EXPECT_TRUE(rc.isFetching);
  // Brings the total to 1.8 s, well after the fetch answer.
  stepSeconds(world_, 1.2);
  EXPECT_TRUE(logged("Fetch completed"));
  EXPECT_TRUE(rc.CheckInit());
  EXPECT_TRUE(rc.CheckFetch());
  EXPECT_TRUE(rc.IsFetch);
  EXPECT_FALSE(rc.isFetching);
  EXPECT_EQ(rc.firstSessionOA, 0);
  EXPECT_EQ(rc.IsShowFirstOA(), 0);
  EXPECT_EQ(rc.isShowOA, 0);
  EXPECT_EQ(rc.My_mediation(), R"({"idFA":"remote","typeMediation":0})");
  EXPECT_EQ(rc.dataAdsConfig, "remote-ads");
  EXPECT_EQ(rc.DataLevelConfig(), R"([{"maxPoint":99}])");
  EXPECT_EQ(rc.ads_config_native, R"({"isEnable":true})");
  EXPECT_EQ(rc.banner_collab, 0);
  EXPECT_EQ(rc.value_super_impression_ads, 3);
  EXPECT_EQ(rc.Value_impress_ads(), 2);
  EXPECT_EQ(rc.Banner_type(), 1);
  // The order of reading is checked as well as the set of keys. Start-up reads dataAdsConfig
  // before dataLevelConfig; the re-fetch reads them the other way round.
  EXPECT_EQ(service_->keysRead(),
            (std::vector<std::string>{"firstSessionOA", "isShowFirstOA", "isShowOA", "my_mediation",
                                      "dataAdsConfig", "dataLevelConfig", "ads_config_native",
                                      "banner_collab", "value_super_impression_ads",
                                      "value_impress_ads", "banner_type"}));
}

TEST_F(RemoteConfigControllerTest, EachKeyIsTakenOrKeptOnItsOwn) {
  // Empty texts keep the configured value; 2.9 truncates to 2; a non-number for key 8 keeps the
  // field and keys 9 to 11 still apply; an empty value for key 8 is no number either.
  serve(R"({"firstSessionOA": "", "isShowFirstOA": " ", "isShowOA": "2.9", "my_mediation": "",
            "dataAdsConfig": "", "banner_collab": "abc", "value_super_impression_ads": "4.99",
            "value_impress_ads": "-3", "banner_type": ""})");
  auto& rc = make();
  rc.Init();
  stepSeconds(world_, 2);
  ASSERT_TRUE(rc.IsFetch);
  struct Case {
    const char* field;
    std::int32_t actual, expected;
  };
  // The blank isShowFirstOA counts as empty and keeps 1, "4.99" loses its fraction and becomes 4,
  // and "-3" is taken as a negative number rather than raised to 0.
  const Case ints[] = {{"firstSessionOA", rc.firstSessionOA, 1},
                       {"isShowFirstOA", rc.isShowFirstOA, 1},
                       {"isShowOA", rc.isShowOA, 2},
                       {"banner_collab", rc.banner_collab, 5},
                       {"value_super_impression_ads", rc.value_super_impression_ads, 4},
                       {"value_impress_ads", rc.value_impress_ads, -3},
                       {"banner_type", rc.banner_type, 7}};
  for (const auto& c : ints) EXPECT_EQ(c.actual, c.expected) << c.field;
  EXPECT_EQ(rc.my_mediation, configured().my_mediation);
  EXPECT_EQ(rc.dataAdsConfig, "configured-ads");
  // Keys the document lacks keep their values too.
  EXPECT_EQ(rc.dataLevelConfig, configured().dataLevelConfig);
  EXPECT_EQ(rc.ads_config_native, configured().ads_config_native);
  // Values that cannot be used do not hold start-up back: the cycle still counts as fetched and
  // initialized.
  EXPECT_TRUE(rc.isInit);
}

TEST_F(RemoteConfigControllerTest, DependenciesUnavailableMakeStartUpGoOnWithoutReadingAKey) {
  for (auto status :
       {sdk::DependencyStatus::UnavailableDisabled, sdk::DependencyStatus::UnavailableMissing,
        sdk::DependencyStatus::UnavailableUpdating, sdk::DependencyStatus::UnavailableOther}) {
    serve(kFullRemote);
    profile_.dependencyStatus = status;
    auto& rc = make();
    rc.Init();
    // Long enough for the dependency answer at 0.5 s. Since that answer is negative, no fetch
    // follows it, which is why the source is not read even once.
    stepSeconds(world_, 1);
    EXPECT_TRUE(rc.CheckInit());
    EXPECT_FALSE(rc.IsFetch);
    EXPECT_FALSE(rc.isFetching);
    EXPECT_TRUE(service_->keysRead().empty());
    EXPECT_EQ(service_->sourceReads(), 0);
    EXPECT_EQ(rc.dataAdsConfig, "configured-ads");
    world_.destroy(rc.gameObject());
    // The step completes the destruction, so the old component is gone before the next round's
    // make() replaces the service and adds a new one.
    world_.step(1.0 / 60);
  }
  // The log is shared by all rounds of the loop, so the total has to match the four statuses.
  EXPECT_EQ(count("Remote load failed"), 4u);
}

TEST_F(RemoteConfigControllerTest, AFailedOrCancelledFetchKeepsTheConfiguredValues) {
  // Both outcomes take the same path: the same log line, the same flags and the same kept values.
  for (auto outcome : {sdk::FetchOutcome::Faulted, sdk::FetchOutcome::Cancelled}) {
    serve(kFullRemote);
    profile_.fetch = outcome;
    auto& rc = make();
    rc.Init();
    stepSeconds(world_, 2);
    EXPECT_TRUE(rc.CheckInit());
    EXPECT_FALSE(rc.IsFetch);
    EXPECT_FALSE(rc.isFetching);
    // CheckFetch() holds here although IsFetch is false, so it does not tell whether remote values
    // were taken; IsFetch does.
    EXPECT_TRUE(rc.CheckFetch());
    EXPECT_EQ(rc.my_mediation, configured().my_mediation);
    EXPECT_EQ(rc.banner_type, 7);
    world_.destroy(rc.gameObject());
    world_.step(1.0 / 60);
  }
  EXPECT_EQ(count("Fetch failed"), 2u);
}

TEST_F(RemoteConfigControllerTest, FocusWhileTheStartUpFetchRunsDoesNothing) {
  serve(kFullRemote);
  auto& rc = make();
  rc.Init();
  stepSeconds(world_, 0.7);  // dependency answered, fetch under way
  ASSERT_TRUE(rc.isFetching);
  // The fetch answer is due at about 1 s, so at 0.7 s this focus change falls in the middle of the
  // cycle. A second fetch started here would show up as a second source read below.
  world_.applicationFocus(false);
  world_.applicationFocus(true);
  EXPECT_FALSE(logged("Reinit RemoteConfig"));
  EXPECT_EQ(checkOnPause_, 0);
  stepSeconds(world_, 1);
  EXPECT_EQ(service_->sourceReads(), 1);
}

// Three returns to the foreground in a row: the first fetch again fails, the second succeeds and
// restarts the mediation, and the third finds the values fetched and leaves the service alone.
TEST_F(RemoteConfigControllerTest, FocusAfterAFailedFetchRefetchesUntilOneSucceeds) {
  serve(kFullRemote);
  profile_.fetch = sdk::FetchOutcome::Faulted;
  auto& rc = make();
  rc.Init();
  stepSeconds(world_, 2);
  ASSERT_FALSE(rc.IsFetch);

  // First return: the service still fails.
  world_.applicationFocus(true);
  EXPECT_TRUE(logged("Reinit RemoteConfig"));
  // The flag is set during the focus call itself, before a frame is stepped, so a further focus
  // change in the same frame already finds a fetch under way.
  EXPECT_TRUE(rc.isFetching);
  stepSeconds(world_, 2);
  EXPECT_TRUE(logged("Remote Reload true"));
  EXPECT_TRUE(logged("ReFetch failed"));
  EXPECT_FALSE(rc.IsFetch);
  EXPECT_FALSE(rc.isFetching);
  // The mediation is restarted only with fresh data, so a failed re-fetch must not call the hook.
  EXPECT_TRUE(reInitData_.empty());

  // Second return: it answers; keys come in the re-fetch order and the mediation restarts.
  service_->profile().fetch = sdk::FetchOutcome::Completed;
  // Empties the record of keys read, so that the list compared below holds the second return's
  // reads alone.
  service_->clearKeysRead();
  world_.applicationFocus(true);
  EXPECT_EQ(count("Reinit RemoteConfig"), 2u);
  stepSeconds(world_, 2);
  EXPECT_TRUE(logged("ReFetch completed"));
  EXPECT_TRUE(rc.IsFetch);
  EXPECT_FALSE(rc.isFetching);
  EXPECT_EQ(service_->keysRead(),
            (std::vector<std::string>{"firstSessionOA", "isShowFirstOA", "isShowOA", "my_mediation",
                                      "dataLevelConfig", "dataAdsConfig", "ads_config_native",
                                      "banner_collab", "value_super_impression_ads",
                                      "value_impress_ads", "banner_type"}));
  EXPECT_EQ(rc.dataAdsConfig, "remote-ads");
  ASSERT_EQ(reInitData_.size(), 1u);
  // The hook receives the new my_mediation text, not the whole remote document.
  EXPECT_EQ(reInitData_[0], R"({"idFA":"remote","typeMediation":0})");
  // A return that fetches does not also ask the ads controller to recover; the two reactions
  // exclude each other.
  EXPECT_EQ(checkOnPause_, 0);

  // Third return: fetched already, so only the ads controller is asked to recover.
  int reads = service_->sourceReads();
  world_.applicationFocus(true);
  stepSeconds(world_, 2);
  EXPECT_EQ(checkOnPause_, 1);
  // Compared with the count taken just before the focus, because the earlier cycles have already
  // read the source.
  EXPECT_EQ(service_->sourceReads(), reads);
  EXPECT_EQ(count("Reinit RemoteConfig"), 2u);
}

TEST_F(RemoteConfigControllerTest, ForegroundRetryWithDependenciesUnavailableChangesNothing) {
  serve(kFullRemote);
  profile_.dependencyStatus = sdk::DependencyStatus::UnavailableUpdating;
  auto& rc = make();
  rc.Init();
  stepSeconds(world_, 1);
  // Start-up has ended without a fetch by now, so this return tries again and meets the same
  // negative dependency answer.
  world_.applicationFocus(true);
  stepSeconds(world_, 1);
  EXPECT_TRUE(logged("Remote Reload failed"));
  EXPECT_FALSE(rc.isFetching);
  EXPECT_FALSE(rc.IsFetch);
  // A failed retry does not take back the finished start-up, so code that waits on it is not held
  // up again.
  EXPECT_TRUE(rc.isInit);
  EXPECT_EQ(rc.dataAdsConfig, "configured-ads");
}

TEST_F(RemoteConfigControllerTest, FocusAfterASuccessfulFetchOnlyNudgesTheAdsController) {
  serve(kFullRemote);
  auto& rc = make();
  rc.Init();
  stepSeconds(world_, 2);
  ASSERT_TRUE(rc.IsFetch);
  world_.applicationFocus(true);
  // Each gain of focus counts, even without a loss in between: two calls, two nudges, and still
  // the single source read from start-up.
  world_.applicationFocus(true);
  stepSeconds(world_, 2);
  EXPECT_EQ(checkOnPause_, 2);
  EXPECT_EQ(service_->sourceReads(), 1);
  EXPECT_FALSE(logged("Reinit RemoteConfig"));
  // Losing focus does nothing.
  world_.applicationFocus(false);
  EXPECT_EQ(checkOnPause_, 2);
}

// Sets the component up by hand because make() already steps one frame, and the state before that
// frame is what matters here.
TEST_F(RemoteConfigControllerTest, FocusBeforeTheFirstFrameIsIgnored) {
  serve(kFullRemote);
  profile_.fetch = sdk::FetchOutcome::Faulted;
  service_ = std::make_unique<sdk::RemoteConfig>(world_, profile_);
  world_.setService<sdk::RemoteConfig>(service_.get());
  auto& rc = world_.createObject("RemoteConfig").addComponent<RemoteConfigController>();
  // The flag is true from construction and would by itself make the focus call do nothing.
  // Clearing it leaves isStart as the condition under test.
  rc.isFetching = false;  // as after a failed cycle
  world_.applicationFocus(true);
  EXPECT_FALSE(logged("Reinit RemoteConfig"));
  world_.step(1.0 / 60);
  // The first frame sets isStart, and from then on the same focus call starts a re-fetch.
  EXPECT_TRUE(rc.isStart);
  world_.applicationFocus(true);
  EXPECT_TRUE(logged("Reinit RemoteConfig"));
}

TEST_F(RemoteConfigControllerTest, ASilentServiceIsGivenUpOnAfterTheStartUpBound) {
  serve(kFullRemote);
  profile_.neverAnswer = true;
  auto& rc = make();
  world_.time().timeScale = 0;  // the bound runs on real time
  rc.Init();
  // With the bound at 5 s this stops at 4.9 s, where start-up must still be waiting; the next 0.2
  // s reach 5.1 s and pass it.
  stepSeconds(world_, RemoteConfigController::kStartupWaitSeconds - 0.1);
  EXPECT_FALSE(rc.CheckInit());
  stepSeconds(world_, 0.2);
  EXPECT_TRUE(rc.CheckInit());
  EXPECT_FALSE(rc.IsFetch);
  EXPECT_FALSE(rc.isFetching);
  EXPECT_TRUE(logged("RemoteConfig: no answer within 5 s, going on with the configured values"));
  EXPECT_EQ(rc.my_mediation, configured().my_mediation);
  // The foreground retry is bounded as well, and leaves the values alone.
  world_.applicationFocus(true);
  EXPECT_TRUE(rc.isFetching);
  // The retry gets a full bound of its own, counted from the focus call and not from Init.
  stepSeconds(world_, RemoteConfigController::kStartupWaitSeconds + 0.1);
  EXPECT_FALSE(rc.isFetching);
  EXPECT_TRUE(logged("RemoteConfig: no answer within 5 s on return, values unchanged"));
  EXPECT_TRUE(rc.isInit);
}

TEST_F(RemoteConfigControllerTest, ALateAnswerAfterTheBoundIsIgnoredAndTheNextReturnRetries) {
  serve(kFullRemote);
  profile_.latencySeconds = 3;  // dependency at 3 s, fetch at 6 s: past the bound
  auto& rc = make();
  rc.Init();
  // At 5.1 s the dependency answer has come but the fetch is still out, so the bound covers both
  // answers together and does not start afresh after the first.
  stepSeconds(world_, 5.1);
  ASSERT_TRUE(rc.CheckInit());
  // Runs to 10.1 s, past the fetch answer at about 6 s. That answer carries valid values, yet they
  // are dropped because start-up has already gone on with the configured ones.
  stepSeconds(world_, 5);
  EXPECT_TRUE(logged("RemoteConfig: late fetch answer ignored"));
  EXPECT_FALSE(logged("Fetch completed"));
  EXPECT_FALSE(rc.IsFetch);
  EXPECT_EQ(rc.dataAdsConfig, "configured-ads");

  // Two answers of 0.2 s each fit into the second stepped below, so this cycle completes within
  // its bound.
  service_->profile().latencySeconds = 0.2;
  world_.applicationFocus(true);
  stepSeconds(world_, 1);
  EXPECT_TRUE(rc.IsFetch);
  EXPECT_EQ(rc.dataAdsConfig, "remote-ads");
  // Exactly one call: the ignored late answer did not restart the mediation, the successful return
  // did.
  EXPECT_EQ(reInitData_.size(), 1u);
}

TEST_F(RemoteConfigControllerTest, AnswersAfterTheComponentIsGoneAreDropped) {
  serve(kFullRemote);
  auto& rc = make();
  rc.Init();
  // Destroyed before either answer is due. The service lives on and still answers during the 3 s
  // below, so the callbacks must not reach the component that is gone.
  world_.destroy(rc.gameObject());
  world_.step(1.0 / 60);
  // The static pointer is cleared along with the component, which lets a later one take its place.
  EXPECT_EQ(RemoteConfigController::instance, nullptr);
  stepSeconds(world_, 3);
  EXPECT_FALSE(logged("Fetch completed"));
}

TEST(RemoteConfigControllerInstance, GetInstanceMakesOneThatSurvivesSceneLoads) {
  engine::World world;
  // The pointer is static and shared by all tests in the process, so this holds only if the
  // components of earlier tests have cleared it.
  ASSERT_EQ(RemoteConfigController::instance, nullptr);
  auto& rc = RemoteConfigController::GetInstance(world);
  // A second call finds the existing component instead of creating another, which the count of one
  // below confirms.
  EXPECT_EQ(&RemoteConfigController::GetInstance(world), &rc);
  // An index of -1 belongs to no scene, so unloading a scene does not take the object with it.
  EXPECT_EQ(rc.gameObject().sceneIndex(), -1);
  EXPECT_EQ(world.findObjectsOfType<RemoteConfigController>().size(), 1u);
  // With no service at all, start-up still goes on.
  rc.Init();
  // True without a single step: with no service there is no answer to wait for. GetValue likewise
  // gives an empty text instead of failing.
  EXPECT_TRUE(rc.CheckInit());
  EXPECT_EQ(RemoteConfigController::GetValue("isShowOA").stringValue(), "");
  // A diagnostic dump of the record that nothing fills.
  rc.SSSSS();
  EXPECT_EQ(world.log().history().back().text, "null");
}

// Fetches through a real request instead of a file. The server is declared first and so outlives
// the service that talks to it.
TEST(RemoteConfigControllerHttp, FetchesOverHttpFromALoopbackServer) {
  tide_test::LoopbackServer server(kFullRemote);
  engine::World world;
  sdk::RemoteConfigProfile profile;
  profile.source = server.url();
  profile.latencySeconds = 0;
  sdk::RemoteConfig service(world, profile);
  world.setService<sdk::RemoteConfig>(&service);
  auto& rc = world.createObject("RemoteConfig").addComponent<RemoteConfigController>();
  rc.ApplyConfigured(configured());
  rc.Init();
  // The simulated latency is 0, but the request takes real time, so the world is pumped until the
  // condition holds rather than for a fixed number of frames.
  ASSERT_TRUE(tide_test::pumpUntil(world, [&] { return rc.CheckInit() && !rc.isFetching; }));
  EXPECT_TRUE(rc.IsFetch) << service.lastError();
  EXPECT_EQ(server.requests(), 1);
  EXPECT_EQ(rc.dataAdsConfig, "remote-ads");
  EXPECT_EQ(rc.banner_type, 1);
}

TEST(RemoteConfigControllerHttp, AServerThatHoldsItsAnswerMeetsTheStartUpBound) {
  tide_test::LoopbackServer server(kFullRemote);
  // Accepts the request but keeps the answer back until release().
  server.hold();
  engine::World world;
  sdk::RemoteConfigProfile profile;
  profile.source = server.url();
  profile.latencySeconds = 0;
  // With a shorter timeout than the 5 s bound, the request could fail first and end start-up by
  // the failure path instead of the bound.
  profile.httpTimeoutSeconds = 30;  // the request outlives the bound
  sdk::RemoteConfig service(world, profile);
  world.setService<sdk::RemoteConfig>(&service);
  auto& rc = world.createObject("RemoteConfig").addComponent<RemoteConfigController>();
  rc.ApplyConfigured(configured());
  rc.Init();
  // Waits until the request has reached the server, so that the bound is known to run out on a
  // held answer and not before anything was sent.
  ASSERT_TRUE(tide_test::pumpUntil(
      world, [&] { return service.requestInFlight() && server.requests() == 1; }));
  stepSeconds(world, RemoteConfigController::kStartupWaitSeconds + 0.1);
  EXPECT_TRUE(rc.CheckInit());
  EXPECT_FALSE(rc.IsFetch);
  EXPECT_TRUE(world.log().contains("going on with the configured values"));
  // The answer comes at last and changes nothing.
  server.release();
  // The request ends only after release(), long after start-up went on. Its answer must be
  // recognized as belonging to an abandoned cycle.
  ASSERT_TRUE(tide_test::pumpUntil(world, [&] { return !service.requestInFlight(); }));
  EXPECT_TRUE(world.log().contains("RemoteConfig: late fetch answer ignored"));
  EXPECT_EQ(rc.dataAdsConfig, "configured-ads");
  EXPECT_FALSE(rc.isFetching);
}

}  // namespace
