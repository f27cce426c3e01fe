#include "sdk/ads/AdNetworkProfile.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

#include "engine/util/Json.h"
#include "engine/util/TextFile.h"

namespace sdk {

namespace json = engine::json;

namespace {

std::string lower(std::string s) {
  // std::tolower is undefined for negative values other than EOF, which a plain char can hold,
  // hence the cast to unsigned char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

double clamp01(double v) {
  return std::clamp(v, 0.0, 1.0);
}

// Each read passes the current value as its fallback, so a key the layer leaves out keeps what
// earlier layers set. With fillRate 0.5 in the defaults and 1.4 in the format, the result is 1
// after clamping; a format without the key leaves 0.5. Revenue is the one number taken without a
// limit.
void overlay(AdUnitSettings& s, const json::Json& layer) {
  if (!layer.is_object()) return;
  s.fillRate = clamp01(json::getDouble(layer, "fillRate", s.fillRate));
  s.loadLatency = std::max(0.0, json::getDouble(layer, "loadLatency", s.loadLatency));
  s.revenue = json::getDouble(layer, "revenue", s.revenue);
  s.displayFailureRate =
      clamp01(json::getDouble(layer, "displayFailureRate", s.displayFailureRate));
  s.closeAfter = std::max(0.0, json::getDouble(layer, "closeAfter", s.closeAfter));
  // At least one second, so that a value of 0 cannot make a banner refresh with no pause.
  s.refreshSeconds = std::max(1.0, json::getDouble(layer, "refreshSeconds", s.refreshSeconds));
  s.networkName = json::getString(layer, "networkName", s.networkName);
  s.noFillAnswer = lower(json::getString(layer, "noFillAnswer", s.noFillAnswer));
  s.bidMean = std::max(0.0, json::getDouble(layer, "bidMean", s.bidMean));
  s.bidSpread = std::max(0.0, json::getDouble(layer, "bidSpread", s.bidSpread));
  s.baseFill = clamp01(json::getDouble(layer, "baseFill", s.baseFill));
  s.floor = std::max(0.0, json::getDouble(layer, "floor", s.floor));
  s.latencyJitter = clamp01(json::getDouble(layer, "latencyJitter", s.latencyJitter));
  s.lifetime = std::max(0.0, json::getDouble(layer, "lifetime", s.lifetime));
  if (const json::Json* user = json::member(layer, "user"); user && user->is_object()) {
    // An absent or unknown action matches neither word and leaves the action of the earlier
    // layers.
    std::string action = lower(json::getString(*user, "action", ""));
    if (action == "watch") s.user.action = SimulatedUser::Action::Watch;
    if (action == "closeearly") s.user.action = SimulatedUser::Action::CloseEarly;
    s.user.seconds = std::max(0.0, json::getDouble(*user, "seconds", s.user.seconds));
    s.user.clickRate = clamp01(json::getDouble(*user, "clickRate", s.user.clickRate));
  }
}

// True when any layer of the document sets a bid mean.
bool mentionsBids(const json::Json& doc) {
  // The presence of the key is what counts, so a bidMean of 0 is a mention too.
  auto has = [](const json::Json* layer) { return layer && json::member(*layer, "bidMean"); };
  if (has(json::member(doc, "defaults"))) return true;
  for (const char* group : {"formats", "units"})
    if (const json::Json* g = json::member(doc, group); g && g->is_object())
      for (const auto& layer : *g)
        if (has(&layer)) return true;
  return false;
}

}  // namespace

struct AdNetworkProfile::Layers {
  json::Json defaults = json::Json::object();
  std::map<std::string, json::Json> formats;
  std::vector<std::pair<double, json::Json>> floors;  // ascending by floor
  std::map<std::string, json::Json> units;
};

AdNetworkProfile::AdNetworkProfile() : layers_(std::make_unique<Layers>()) {}
AdNetworkProfile::AdNetworkProfile(const AdNetworkProfile& other)
    : init_(other.init_), layers_(std::make_unique<Layers>(*other.layers_)) {}
AdNetworkProfile& AdNetworkProfile::operator=(const AdNetworkProfile& other) {
  if (this != &other) {
    init_ = other.init_;
    *layers_ = *other.layers_;
  }
  return *this;
}
AdNetworkProfile::~AdNetworkProfile() = default;

void AdNetworkProfile::setDefaults(const json::Json& settings) {
  layers_->defaults = settings;
}
void AdNetworkProfile::setFormat(const std::string& format, const json::Json& settings) {
  layers_->formats[format] = settings;
}
void AdNetworkProfile::setUnit(const std::string& unitId, const json::Json& settings) {
  layers_->units[unitId] = settings;
}

std::optional<AdNetworkProfile> AdNetworkProfile::fromJson(const json::Json& doc,
                                                           std::string* error) {
  if (!doc.is_object()) {
    if (error) *error = "profile is not a JSON object";
    return std::nullopt;
  }
  AdNetworkProfile p;
  if (const json::Json* init = json::member(doc, "init"); init && init->is_object()) {
    std::string outcome = lower(json::getString(*init, "outcome", "success"));
    if (outcome == "failure")
      p.init_.outcome = AdInitSettings::Outcome::Failure;
    else if (outcome == "silent")
      p.init_.outcome = AdInitSettings::Outcome::Silent;
    else if (outcome != "success") {
      if (error) *error = "unknown init outcome '" + outcome + "'";
      return std::nullopt;
    }
    p.init_.latency = std::max(0.0, json::getDouble(*init, "latency", p.init_.latency));
    p.init_.consentGeography = json::getString(*init, "consentGeography", p.init_.consentGeography);
    p.init_.consentLatency =
        std::max(0.0, json::getDouble(*init, "consentLatency", p.init_.consentLatency));
  }
  if (const json::Json* d = json::member(doc, "defaults"); d && d->is_object())
    p.layers_->defaults = *d;
  if (const json::Json* f = json::member(doc, "formats"); f && f->is_object())
    for (auto it = f->begin(); it != f->end(); ++it)
      p.layers_->formats[lower(it.key())] = it.value();
  if (const json::Json* fl = json::member(doc, "floors"); fl && fl->is_array())
    for (const auto& band : *fl) {
      if (!band.is_object()) continue;
      const json::Json* floor = json::member(band, "floor");
      auto value = floor ? json::asDouble(*floor) : std::nullopt;
      if (!value) {
        if (error) *error = "a floor band has no numeric \"floor\"";
        return std::nullopt;
      }
      p.layers_->floors.emplace_back(*value, band);
    }
  if (!p.layers_->floors.empty() && mentionsBids(doc)) {
    if (error)
      *error =
          "\"floors\" bands fix fill and revenue per floor and cannot be combined with bids: "
          "drop them and give each unit its \"floor\"; the bids (bidMean, bidSpread, baseFill) "
          "then decide fill and revenue";
    return std::nullopt;
  }
  std::stable_sort(p.layers_->floors.begin(), p.layers_->floors.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  if (const json::Json* u = json::member(doc, "units"); u && u->is_object())
    for (auto it = u->begin(); it != u->end(); ++it) p.layers_->units[it.key()] = it.value();
  return p;
}

std::optional<AdNetworkProfile> AdNetworkProfile::fromText(const std::string& text,
                                                           std::string* error) {
  auto doc = json::parse(text, error);
  if (!doc) return std::nullopt;
  return fromJson(*doc, error);
}

std::optional<AdNetworkProfile> AdNetworkProfile::fromFile(const std::string& path,
                                                           std::string* error) {
  std::string text;
  if (!engine::readTextFile(path, text)) {
    if (error) *error = "cannot open " + path;
    return std::nullopt;
  }
  // The reason is collected locally so that the path can be put in front of it.
  std::string reason;
  auto p = fromText(text, &reason);
  if (!p && error) *error = path + ": " + reason;
  return p;
}

AdUnitSettings AdNetworkProfile::unit(const std::string& format, const std::string& unitId) const {
  AdUnitSettings s;
  // App-open ads are kept for longer than the other formats before they expire.
  if (lower(format) == "appopen") s.lifetime = 14400;
  overlay(s, layers_->defaults);
  if (auto it = layers_->formats.find(lower(format)); it != layers_->formats.end())
    overlay(s, it->second);
  auto own = layers_->units.find(unitId);
  if (own != layers_->units.end()) {
    const json::Json* floor = json::member(own->second, "floor");
    if (auto value = floor ? json::asDouble(*floor) : std::nullopt) {
      const json::Json* band = nullptr;
      for (const auto& [f, layer] : layers_->floors)
        if (f <= *value) band = &layer;
      if (band) overlay(s, *band);
    }
    overlay(s, own->second);
  }
  return s;
}

}  // namespace sdk
