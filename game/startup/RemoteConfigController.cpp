#include "game/startup/RemoteConfigController.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/util/Json.h"
#include "game/startup/ConfiguredRemoteValues.h"
#include "sdk/remote/RemoteConfig.h"

RemoteConfigController* RemoteConfigController::instance = nullptr;

namespace {
const char* const kWaitInvoke = "RemoteConfigWaitOver";
}

// Wraps a callback so that it runs only while alive_ exists. The wrapped functions hold a bare
// this, and the service may answer after the component is destroyed.
template <class... A>
std::function<void(A...)> RemoteConfigController::guarded(std::function<void(A...)> fn) {
  std::weak_ptr<int> alive = alive_;
  return [alive, fn = std::move(fn)](A... a) {
    if (!alive.expired()) fn(a...);
  };
}

// Leaves isInit alone, so start-up still waits for Init to end even though the fields are already
// usable.
void RemoteConfigController::ApplyConfigured(const ConfiguredRemoteValues& v) {
  my_mediation = v.my_mediation;
  ads_config_native = v.ads_config_native;
  banner_collab = v.banner_collab;
  value_super_impression_ads = v.value_super_impression_ads;
  value_impress_ads = v.value_impress_ads;
  banner_type = v.banner_type;
  dataAdsConfig = v.dataAdsConfig;
  isShowOA = v.isShowOA;
  isShowFirstOA = v.isShowFirstOA;
  firstSessionOA = v.firstSessionOA;
  dataLevelConfig = v.dataLevelConfig;
}

RemoteConfigController& RemoteConfigController::GetInstance(engine::World& world) {
  if (instance) return *instance;
  auto& object = world.createObject("RemoteConfigController");
  // Stored at once: a component made while a scene is being built wakes only later.
  instance = &object.addComponent<RemoteConfigController>();
  return *instance;
}

void RemoteConfigController::awake() {
  instance = this;
  world().dontDestroyOnLoad(gameObject());
  remote_ = world().service<sdk::RemoteConfig>();
}

void RemoteConfigController::start() {
  isStart = true;
}

// Dropping the token silences pending guarded callbacks. instance is cleared only if it still
// points here, so destroying an older controller does not lose a newer one.
void RemoteConfigController::onDestroy() {
  alive_.reset();
  if (instance == this) instance = nullptr;
}

// Looks the service up again while it is null, which covers calls made before awake and a service
// added after it.
sdk::RemoteConfig* RemoteConfigController::remote() {
  if (!remote_) remote_ = world().service<sdk::RemoteConfig>();
  return remote_;
}

sdk::RemoteValue RemoteConfigController::GetValue(const std::string& key) {
  if (!instance || !instance->remote()) return {};
  return instance->remote()->getValue(key);
}

void RemoteConfigController::Init() {
  world().log().info("Init RemoteConfig");
  IsFetch = false;
  dependency = false;
  isFetching = true;
  // Example: this run takes number 1; if the wait runs out, waitOver moves cycle_ to 2, and an
  // answer still holding 1 returns at its first test. The state flags are set before the service
  // is asked, because an answer may come within the call, as it does below when there is no
  // service.
  int cycle = ++cycle_;
  invokeRealtime(kWaitInvoke, kStartupWaitSeconds, [this, cycle] { waitOver(cycle, true); });
  auto answer = [this, cycle](sdk::DependencyStatus status) {
    if (cycle != cycle_) return;
    if (status == sdk::DependencyStatus::Available) {
      Fetch();
    } else {
      sayFault("Remote load failed");
      // Lets InitRemoteOrlAds stop waiting and go on with the configured values. With IsFetch and
      // isFetching both false, the next focus tries again through Reinit.
      isInit = true;
      isFetching = false;
    }
    dependency = true;
  };
  if (auto* rc = remote())
    rc->checkAndFixDependencies(guarded(std::function<void(sdk::DependencyStatus)>(answer)));
  else
    answer(sdk::DependencyStatus::UnavailableMissing);
}

void RemoteConfigController::Fetch() {
  auto* rc = remote();
  if (!rc) return;
  int cycle = cycle_;
  rc->fetch(
      0, guarded(std::function<void(sdk::FetchOutcome)>([this, cycle](sdk::FetchOutcome outcome) {
        if (cycle != cycle_) {
          world().log().info("RemoteConfig: late fetch answer ignored");
          return;
        }
        if (outcome != sdk::FetchOutcome::Completed) {
          world().log().info("Fetch failed");
          isInit = true;
          if (!IsFetch) {
            isFetching = false;
            return;
          }
        } else {
          world().log().info("Fetch completed");
          lastFault_.clear();
          IsFetch = true;
        }
        // Keys are read once the activation has answered, so they see the fetched values.
        remote()->activate(guarded(std::function<void(bool)>([this, cycle](bool) {
          // Tested again because waitOver can end the run between the fetch answer and this one.
          // The activation's own result is not consulted: the fields are refreshed either way.
          if (cycle != cycle_) return;
          RefrectProperties();
          isFetching = false;
        })));
      })));
}

// Unlike Init, leaves isInit and dependency as they are: start-up has its own waiting on them, and
// a refresh must not set it back.
void RemoteConfigController::Reinit() {
  world().log().info("Reinit RemoteConfig");
  IsFetch = false;
  isFetching = true;
  int cycle = ++cycle_;
  invokeRealtime(kWaitInvoke, kStartupWaitSeconds, [this, cycle] { waitOver(cycle, false); });
  auto answer = [this, cycle](sdk::DependencyStatus status) {
    if (cycle != cycle_) return;
    if (status == sdk::DependencyStatus::Available) {
      world().log().info("Remote Reload true");
      ReFetch();
    } else {
      sayFault("Remote Reload failed");
      isFetching = false;
    }
  };
  if (auto* rc = remote())
    rc->checkAndFixDependencies(guarded(std::function<void(sdk::DependencyStatus)>(answer)));
  else
    answer(sdk::DependencyStatus::UnavailableMissing);
}

void RemoteConfigController::ReFetch() {
  auto* rc = remote();
  if (!rc) return;
  int cycle = cycle_;
  rc->fetch(
      0, guarded(std::function<void(sdk::FetchOutcome)>([this, cycle](sdk::FetchOutcome outcome) {
        if (cycle != cycle_) {
          world().log().info("RemoteConfig: late fetch answer ignored");
          return;
        }
        if (outcome != sdk::FetchOutcome::Completed) {
          world().log().info("ReFetch failed");
          if (!IsFetch) {
            isFetching = false;
            return;
          }
        } else {
          world().log().info("ReFetch completed");
          lastFault_.clear();
          IsFetch = true;
        }
        remote()->activate(guarded(std::function<void(bool)>([this, cycle](bool) {
          if (cycle != cycle_) return;
          RefrectPropertiesAgain();
          // Runs after the fields are refreshed, so the hook receives the new my_mediation.
          // isFetching is still true here, so a focus event raised meanwhile starts nothing.
          if (adsReInitAllData) adsReInitAllData(my_mediation);
          isFetching = false;
        })));
      })));
}

// A wait left over from an earlier run carries an old number and does nothing, as does one whose
// run has already ended. At start-up both awaited flags are set, or the loading routine would
// never get past its loop.
void RemoteConfigController::waitOver(int cycle, bool startup) {
  if (cycle != cycle_ || !isFetching) return;
  ++cycle_;  // answers of the abandoned cycle are ignored from now on
  IsFetch = false;
  isFetching = false;
  if (startup) {
    isInit = true;
    dependency = true;
    sayFault("RemoteConfig: no answer within " +
             std::to_string(static_cast<int>(kStartupWaitSeconds)) +
             " s, going on with the configured values");
  } else {
    sayFault("RemoteConfig: no answer within " +
             std::to_string(static_cast<int>(kStartupWaitSeconds)) +
             " s on return, values unchanged");
  }
}

void RemoteConfigController::sayFault(const std::string& text) {
  // Each return to the foreground meets the same fault again: a warning the first time, until
  // an answer comes.
  if (text == lastFault_) {
    world().log().info(text);
    return;
  }
  lastFault_ = text;
  world().log().warning(text);
}

void RemoteConfigController::onApplicationFocus(bool focus) {
  if (!focus || !isStart) return;
  // A finished fetch leads to the ads check, no fetch so far leads to a new attempt, and a run
  // still under way is left alone.
  if (IsFetch && !isFetching) {
    if (adsCheckOnPause) adsCheckOnPause();
  } else if (!IsFetch && !isFetching) {
    Reinit();
  }
}

// Each key in a guard of its own: a key that cannot be read keeps its field and the next key
// is still applied.
void RemoteConfigController::applyIntSkippingEmpty(const char* key, std::int32_t& field) {
  try {
    sdk::RemoteValue v = GetValue(key);
    // An empty text counts as not supplied and keeps the present value, whereas a remote "0" is a
    // real value and is stored.
    if (v.stringValue().empty()) return;
    field = v.intValue();
  } catch (const std::exception&) {
  }
}

void RemoteConfigController::applyText(const char* key, std::string& field) {
  try {
    sdk::RemoteValue v = GetValue(key);
    if (!v.stringValue().empty()) field = v.stringValue();
  } catch (const std::exception&) {
  }
}

// Does not look at the text as applyIntSkippingEmpty does: whatever intValue returns is stored,
// and only an exception keeps the field.
void RemoteConfigController::applyInt(const char* key, std::int32_t& field) {
  try {
    field = GetValue(key).intValue();
  } catch (const std::exception&) {
  }
}

void RemoteConfigController::RefrectProperties() {
  applyIntSkippingEmpty("firstSessionOA", firstSessionOA);
  applyIntSkippingEmpty("isShowFirstOA", isShowFirstOA);
  applyIntSkippingEmpty("isShowOA", isShowOA);
  applyText("my_mediation", my_mediation);
  applyText("dataAdsConfig", dataAdsConfig);
  applyText("dataLevelConfig", dataLevelConfig);
  applyText("ads_config_native", ads_config_native);
  applyInt("banner_collab", banner_collab);
  applyInt("value_super_impression_ads", value_super_impression_ads);
  applyInt("value_impress_ads", value_impress_ads);
  applyInt("banner_type", banner_type);
  // Set last, because InitRemoteOrlAds may read dataAdsConfig and isShowFirstOA as soon as it sees
  // this flag.
  isInit = true;
}

// Applies the same keys as RefrectProperties without touching isInit; a new key has to be added to
// both.
void RemoteConfigController::RefrectPropertiesAgain() {
  applyIntSkippingEmpty("firstSessionOA", firstSessionOA);
  applyIntSkippingEmpty("isShowFirstOA", isShowFirstOA);
  applyIntSkippingEmpty("isShowOA", isShowOA);
  applyText("my_mediation", my_mediation);
  applyText("dataLevelConfig", dataLevelConfig);
  applyText("dataAdsConfig", dataAdsConfig);
  applyText("ads_config_native", ads_config_native);
  applyInt("banner_collab", banner_collab);
  applyInt("value_super_impression_ads", value_super_impression_ads);
  applyInt("value_impress_ads", value_impress_ads);
  applyInt("banner_type", banner_type);
}

void RemoteConfigController::SSSSS() {
  world().log().info(dataConfig ? dataConfig->ToJson().dump() : std::string("null"));
}
