#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "game/ads/mediation/DataAdsMediationConfig.h"
#include "sdk/remote/RemoteValue.h"

namespace engine {
class World;
}
namespace sdk {
class RemoteConfig;
}
struct ConfiguredRemoteValues;

// Fetches the remote configuration once at start-up, copies eleven keys into its fields and
// keeps them for the run; on a return to the foreground without a successful fetch behind it,
// runs the cycle again and re-initialises the mediation. One per game, in the loading scene,
// surviving scene loads; reached through `instance`. Uses the world's sdk::RemoteConfig
// service. Main thread.
//
// Start-up bound: the service may never answer the dependency check or never end the fetch.
// kStartupWaitSeconds of real time after Init (or Reinit) with the cycle still under way, the
// cycle is given up: start-up goes on with the values in force (isInit and dependency set,
// isFetching and IsFetch cleared, a log line), and a late answer of that cycle is ignored.
// A later return to the foreground tries again.
class RemoteConfigController : public engine::Component {
 public:
  static RemoteConfigController* instance;
  static constexpr double kStartupWaitSeconds = 5.0;

  bool IsFetch = false;           // a fetch has succeeded in the current cycle
  bool dependency = false;        // the dependency check has answered, whatever the answer
  bool isInit = false;            // values applied or given up on: start-up may go on
  bool isFetching = true;         // a fetch cycle is under way; true from construction
  std::string my_mediation;       // mediation document (DataAdsMediationConfig)
  std::string ads_config_native;  // native-overlay document (NativeConfigRemote)
  std::int32_t banner_collab = 0;
  std::int32_t value_super_impression_ads = 1;
  std::int32_t value_impress_ads = 1;
  std::int32_t banner_type = 0;
  std::string dataAdsConfig;  // placement table document
  std::int32_t isShowOA = 0;
  std::int32_t isShowFirstOA = 0;
  std::int32_t firstSessionOA = 0;
  std::string dataLevelConfig;                       // level tuning document (list of LevelData)
  std::optional<DataAdsMediationConfig> dataConfig;  // only dumped by SSSSS; nothing fills it
  bool isStart = false;                              // set on the first frame

  // Calls into the ads controller; absent while there is none. It sets them when it is created.
  std::function<void()> adsCheckOnPause;
  std::function<void(const std::string&)> adsReInitAllData;

  // Read-write properties of the configured fields.
  const std::string& My_mediation() const { return my_mediation; }
  void My_mediation(std::string v) { my_mediation = std::move(v); }
  const std::string& Ads_config_native() const { return ads_config_native; }
  void Ads_config_native(std::string v) { ads_config_native = std::move(v); }
  std::int32_t Banner_collab() const { return banner_collab; }
  void Banner_collab(std::int32_t v) { banner_collab = v; }
  std::int32_t Value_super_impression_ads() const { return value_super_impression_ads; }
  void Value_super_impression_ads(std::int32_t v) { value_super_impression_ads = v; }
  std::int32_t Value_impress_ads() const { return value_impress_ads; }
  void Value_impress_ads(std::int32_t v) { value_impress_ads = v; }
  std::int32_t Banner_type() const { return banner_type; }
  void Banner_type(std::int32_t v) { banner_type = v; }
  const std::string& DataAdsConfig() const { return dataAdsConfig; }
  void DataAdsConfig(std::string v) { dataAdsConfig = std::move(v); }
  std::int32_t IsShowOA() const { return isShowOA; }
  void IsShowOA(std::int32_t v) { isShowOA = v; }
  std::int32_t IsShowFirstOA() const { return isShowFirstOA; }
  void IsShowFirstOA(std::int32_t v) { isShowFirstOA = v; }
  std::int32_t FirstSessionOA() const { return firstSessionOA; }
  void FirstSessionOA(std::int32_t v) { firstSessionOA = v; }
  const std::string& DataLevelConfig() const { return dataLevelConfig; }
  void DataLevelConfig(std::string v) { dataLevelConfig = std::move(v); }

  // Sets the eleven configured fields (scene set-up, before Init).
  void ApplyConfigured(const ConfiguredRemoteValues& values);

  // `instance`, or a new object carrying a new component when there is none.
  static RemoteConfigController& GetInstance(engine::World& world);
  // Starts the start-up cycle; called once by the start-up sequence.
  void Init();
  // The values are final for start-up: isInit and dependency.
  bool CheckInit() const { return isInit && dependency; }
  // No fetch is pending: IsFetch, or isFetching false.
  bool CheckFetch() const { return IsFetch || !isFetching; }
  void InitData() { Fetch(); }
  // One fetch (cache expiration 0) with the start-up handler.
  void Fetch();
  // Starts the foreground cycle.
  void Reinit();
  // One fetch (cache expiration 0) with the foreground handler.
  void ReFetch();
  // The service's active value of `key`; an empty value when there is no service.
  static sdk::RemoteValue GetValue(const std::string& key);
  // Applies keys 1 to 11 in order, then sets isInit.
  void RefrectProperties();
  // Applies the keys in the re-fetch order (dataLevelConfig before dataAdsConfig).
  void RefrectPropertiesAgain();
  // Writes dataConfig as JSON to the log.
  void SSSSS();

  void awake() override;
  void start() override;
  void onApplicationFocus(bool focus) override;
  void onDestroy() override;

 private:
  sdk::RemoteConfig* remote();
  void applyIntSkippingEmpty(const char* key, std::int32_t& field);
  void applyText(const char* key, std::string& field);
  void applyInt(const char* key, std::int32_t& field);
  void waitOver(int cycle, bool startup);
  void sayFault(const std::string& text);
  std::string lastFault_;  // the latest fault warned about, until an answer comes
  // Wraps a service answer so that it is dropped once this component is gone.
  template <class... A>
  std::function<void(A...)> guarded(std::function<void(A...)> fn);

  sdk::RemoteConfig* remote_ = nullptr;
  int cycle_ = 0;  // the cycle whose answers are awaited; answers of older cycles are ignored
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
