/*
 * Reads the placement table from JSON, all or nothing. The helpers throw WrongKind on a value of
 * the wrong kind, Parse turns that into Read::Failed, and the table is built in a local that
 * reaches the caller only once the whole document has been read.
 */
#include "game/ads/placements/StructAdsConfig.h"

#include <stdexcept>

#include "engine/util/Json.h"

namespace json = engine::json;

namespace {

struct WrongKind : std::runtime_error {
  using std::runtime_error::runtime_error;
};

bool readBool(const json::Json& v) {
  if (v.is_boolean()) return v.get<bool>();
  // Whole numbers serve as flags: 0 is false, 1 or -1 is true, while 1.0 and "true" are refused.
  if (v.is_number_integer() || v.is_number_unsigned()) return v.get<long long>() != 0;
  throw WrongKind("IsShow is not a boolean");
}

float readFloat(const json::Json& v) {
  if (v.is_number()) return v.get<float>();
  throw WrongKind("TimeShow is not a number");
}

StructInfoAds readInfo(const json::Json& v) {
  if (!v.is_object()) throw WrongKind("a placement is not an object");
  StructInfoAds info;
  // A missing or null member keeps the default, so {} reads as off with 0 seconds.
  if (const json::Json* s = json::member(v, "IsShow"); s && !s->is_null())
    info.isShow = readBool(*s);
  if (const json::Json* t = json::member(v, "TimeShow"); t && !t->is_null())
    info.timeShow = readFloat(*t);
  return info;
}

}  // namespace

StructAdsConfig::Read StructAdsConfig::Parse(std::string_view text, StructAdsConfig& out) {
  auto doc = json::parse(text);
  if (!doc || doc->is_discarded()) return Read::Failed;
  if (doc->is_null()) return Read::Null;
  if (!doc->is_object()) return Read::Failed;
  try {
    StructAdsConfig table;
    if (const json::Json* banner = json::member(*doc, "ConfigBanner")) {
      if (banner->is_null())
        table.configBanner.reset();
      else
        table.configBanner = readInfo(*banner);
    }
    if (const json::Json* ads = json::member(*doc, "StructAds")) {
      if (ads->is_null()) {
        table.structAds.reset();
      } else if (ads->is_object()) {
        // {"btnRespawn": null, "btnClaim": {"IsShow": 1}} yields btnClaim alone; one entry of the
        // wrong kind fails the whole document.
        for (auto it = ads->begin(); it != ads->end(); ++it)
          if (!it.value().is_null()) (*table.structAds)[it.key()] = readInfo(it.value());
      } else {
        return Read::Failed;
      }
    }
    out = std::move(table);
    return Read::Table;
  } catch (const WrongKind&) {
    return Read::Failed;
  }
}
