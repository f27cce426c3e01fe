#include "sdk/ads/AdStandIns.h"

#include "engine/core/World.h"
#include "engine/util/Json.h"
#include "engine/util/TextFile.h"
#include "sdk/ads/AdMarketLedger.h"
#include "sdk/ads/AdmobSdk.h"
#include "sdk/ads/MaxSdk.h"

namespace sdk {

namespace json = engine::json;

std::optional<AdStandIns> InstallAdStandIns(engine::World& world, const std::string& contentDir,
                                            const std::string& overrideFile, AdPresenter& presenter,
                                            std::string* error) {
  std::optional<json::Json> overrides;
  if (!overrideFile.empty()) {
    std::string text;
    if (!engine::readTextFile(overrideFile, text)) {
      if (error) *error = "cannot open " + overrideFile;
      return std::nullopt;
    }
    std::string reason;
    overrides = json::parse(text, &reason);
    // An override file that is given but cannot be used ends the installation; the content
    // profiles do not step in for it.
    if (!overrides || !overrides->is_object()) {
      if (error) *error = overrideFile + ": " + (overrides ? "not a JSON object" : reason);
      return std::nullopt;
    }
  }
  // An override member replaces the network's content profile whole, without merging the two. If
  // that member is refused, the content file is not tried.
  auto load = [&](const char* network) -> std::optional<AdNetworkProfile> {
    std::string reason;
    if (overrides)
      if (const json::Json* doc = json::member(*overrides, network)) {
        auto p = AdNetworkProfile::fromJson(*doc, &reason);
        if (!p && error) *error = overrideFile + " (" + network + "): " + reason;
        return p;
      }
    auto p = AdNetworkProfile::fromFile(contentDir + "/sdk/" + network + ".json", &reason);
    if (!p && error) *error = reason;
    return p;
  };
  auto maxProfile = load("max");
  if (!maxProfile) return std::nullopt;
  auto admobProfile = load("admob");
  if (!admobProfile) return std::nullopt;
  // The world gets just a pointer to the presenter, while the ledger and both networks are
  // constructed as its own services.
  world.setService<AdPresenter>(&presenter);
  world.emplaceService<AdMarketLedger>();
  AdStandIns s;
  s.max = &world.emplaceService<MaxSdk>(world, std::move(*maxProfile), presenter);
  s.admob = &world.emplaceService<AdmobSdk>(world, std::move(*admobProfile), presenter);
  return s;
}

}  // namespace sdk
