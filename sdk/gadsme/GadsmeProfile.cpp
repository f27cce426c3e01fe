/*
 * Builds a profile from JSON on top of the struct's defaults, so a document needs to name only
 * what it changes. Numbers pass through one helper that bounds them, and list entries that lack
 * their key text are skipped. FromJson accepts any text and falls back silently, while Load checks
 * the file first so that it can report a reason.
 */
#include "sdk/gadsme/GadsmeProfile.h"

#include <algorithm>
#include <cmath>

#include "engine/util/Json.h"
#include "engine/util/TextFile.h"

namespace sdk {

namespace {

using engine::json::Json;

double read(const Json& doc, const char* key, double fallback, double lo, double hi) {
  const double v = engine::json::getDouble(doc, key, fallback);
  // Clamping would let NaN through and turn infinity into a limit, so both give the fallback
  // instead.
  if (!std::isfinite(v)) return fallback;
  return std::clamp(v, lo, hi);
}

void readColor(const Json& j, const char* key, float (&out)[3]) {
  const Json* c = engine::json::member(j, key);
  // A colour that is not an array of three leaves the default untouched; otherwise each channel is
  // handled by itself, so [2, -1, 0.5] becomes 1, 0, 0.5.
  if (!c || !c->is_array() || c->size() != 3) return;
  for (std::size_t i = 0; i < 3; ++i)
    if (auto v = engine::json::asDouble((*c)[i]); v && std::isfinite(*v))
      out[i] = static_cast<float>(std::clamp(*v, 0.0, 1.0));
}

}  // namespace

GadsmeProfile GadsmeProfile::FromJson(std::string_view text) {
  GadsmeProfile p;
  auto parsed = engine::json::parse(text);
  if (parsed && parsed->is_object()) {
    const Json& d = *parsed;
    const double big = 1e9;
    p.seed = static_cast<std::uint64_t>(engine::json::getInt64(d, "seed", 7));
    p.placementLatency = read(d, "placementLatency", p.placementLatency, 0, big);
    p.placementFailRate = read(d, "placementFailRate", p.placementFailRate, 0, 1);
    p.contentLatency = read(d, "contentLatency", p.contentLatency, 0, big);
    p.fillRate = read(d, "fillRate", p.fillRate, 0, 1);
    p.retrySeconds = read(d, "retrySeconds", p.retrySeconds, 0.1, big);
    p.refreshSeconds = read(d, "refreshSeconds", p.refreshSeconds, 0.1, big);
    p.viewableFraction = read(d, "viewableFraction", p.viewableFraction, 0.01, 1);
    p.viewableSeconds = read(d, "viewableSeconds", p.viewableSeconds, 0.01, big);
    p.netRevenueUsd = read(d, "netRevenueUsd", p.netRevenueUsd, 0, big);
    p.revenueSpread = read(d, "revenueSpread", p.revenueSpread, 0, 1);
    // The SDK divides net revenue by this share, so it must stay above zero; at 0.01 gross is 100
    // times net.
    p.grossShare = read(d, "grossShare", p.grossShare, 0.01, 1);
    p.clickRate = read(d, "clickRate", p.clickRate, 0, 1);
    // The lower limit of -1 leaves room for zero and negative values, which turn audio ads off.
    p.audioAdInterval = read(d, "audioAdInterval", p.audioAdInterval, -1, big);
    p.audioFillRate = read(d, "audioFillRate", p.audioFillRate, 0, 1);
    p.audioDuration = read(d, "audioDuration", p.audioDuration, 0.1, big);
    p.audioIncompleteRate = read(d, "audioIncompleteRate", p.audioIncompleteRate, 0, 1);
    if (const Json* list = engine::json::member(d, "currencies"); list && list->is_array()) {
      // Gathered apart, so the default currencies are replaced only when at least one entry is
      // usable. The list thus stays non-empty, which the SDK's currency draw relies on.
      std::vector<Currency> currencies;
      for (const Json& c : *list) {
        if (!c.is_object()) continue;
        Currency cur{engine::json::getString(c, "code"), read(c, "weight", 1, 0, big),
                     read(c, "perUsd", 1, 0, big)};
        if (!cur.code.empty() && cur.weight > 0) currencies.push_back(std::move(cur));
      }
      if (!currencies.empty()) p.currencies = std::move(currencies);
    }
    if (const Json* list = engine::json::member(d, "creatives"); list && list->is_array()) {
      for (const Json& c : *list) {
        if (!c.is_object()) continue;
        GadsmeCreative cr;
        cr.advertiser = engine::json::getString(c, "advertiser");
        // Without a headline the poster shows the advertiser's name.
        cr.headline = engine::json::getString(c, "headline", cr.advertiser);
        cr.tagline = engine::json::getString(c, "tagline");
        readColor(c, "background", cr.background);
        readColor(c, "accent", cr.accent);
        if (!cr.advertiser.empty()) p.creatives.push_back(std::move(cr));
      }
    }
  }
  // The SDK picks creatives by index and by remainder of the list's size, so there must be at
  // least one.
  if (p.creatives.empty()) p.creatives.push_back({"Your brand", "Your brand here", "", {}, {}});
  return p;
}

bool GadsmeProfile::Load(const std::string& path, GadsmeProfile& out, std::string& error) {
  std::string text, why;
  if (!engine::readTextFile(path, text)) {
    error = path + ": cannot be read";
    return false;
  }
  // Parsed here for the fault text only; FromJson parses again and would hide a fault behind
  // defaults. On failure `out` is left as it was.
  auto doc = engine::json::parse(text, &why);
  if (!doc || !doc->is_object()) {
    error = path + ": " + (doc ? std::string("not a JSON object") : why);
    return false;
  }
  out = FromJson(text);
  return true;
}

}  // namespace sdk
