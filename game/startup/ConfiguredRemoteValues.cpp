#include "game/startup/ConfiguredRemoteValues.h"

#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/util/JsonReader.h"
#include "engine/util/TextFile.h"

namespace {

// Goes through double, which holds every 32-bit integer exactly: 3.0 is taken as 3, while 3.5 and
// 2147483648 are refused. The range test must come before the cast, because casting a double that
// does not fit is undefined behaviour. A refusal leaves out untouched.
bool takeInt(const nlohmann::json& v, std::int32_t& out) {
  if (!v.is_number()) return false;
  double d = v.get<double>();
  if (d != std::trunc(d) || d > std::numeric_limits<std::int32_t>::max() ||
      d < std::numeric_limits<std::int32_t>::min())
    return false;
  out = static_cast<std::int32_t>(d);
  return true;
}

}  // namespace

std::optional<ConfiguredRemoteValues> ConfiguredRemoteValues::FromJson(const nlohmann::json& doc,
                                                                       std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::nullopt;
  };
  ConfiguredRemoteValues c;
  struct IntKey {
    const char* name;
    std::int32_t* field;
  };
  struct TextKey {
    const char* name;
    std::string* field;
  };
  const IntKey ints[] = {{"banner_collab", &c.banner_collab},
                         {"value_super_impression_ads", &c.value_super_impression_ads},
                         {"value_impress_ads", &c.value_impress_ads},
                         {"banner_type", &c.banner_type},
                         {"isShowOA", &c.isShowOA},
                         {"isShowFirstOA", &c.isShowFirstOA},
                         {"firstSessionOA", &c.firstSessionOA}};
  const TextKey texts[] = {{"my_mediation", &c.my_mediation},
                           {"ads_config_native", &c.ads_config_native},
                           {"dataAdsConfig", &c.dataAdsConfig}};
  std::string why;
  const bool ok = engine::json::readValue(
      "",
      [&](const engine::json::Reader& r) {
        engine::json::ObjectReader o(r, doc, "");
        for (const auto& k : ints)
          if (const nlohmann::json* v = o.optional(k.name))
            if (!takeInt(*v, *k.field)) o.fail(k.name, "must be a whole number");
        // Documents are handed on as their compact text.
        for (const auto& k : texts)
          if (const nlohmann::json* v = o.optional(k.name)) {
            if (v->is_string()) {
              *k.field = v->get<std::string>();
            } else if (auto text = engine::json::writeCompact(*v)) {
              *k.field = std::move(*text);
            } else {
              o.fail(k.name, "is nested too deep");
            }
          }
        o.done();
      },
      why);
  if (!ok) return fail(why);
  return c;
}

std::optional<ConfiguredRemoteValues> ConfiguredRemoteValues::Load(
    const std::string& contentDir, std::string* error, std::vector<std::string>* warnings) {
  std::string path = (std::filesystem::path(contentDir) / "remote" / "configured.json").string();
  std::string text;
  if (!engine::readTextFile(path, text)) {
    if (error) *error = path + ": cannot be read";
    return std::nullopt;
  }
  std::string why;
  auto doc = engine::json::parse(text, &why);
  std::optional<ConfiguredRemoteValues> c;
  if (doc) c = FromJson(*doc, &why);
  if (!c) {
    if (error) *error = path + ": " + why;
    return std::nullopt;
  }
  std::string levelsPath =
      (std::filesystem::path(contentDir) / "levels" / "default_levels.json").string();
  std::string levels;
  // An unreadable level file is passed over without a warning. A readable one is parsed to make
  // sure it is an array and then written back, so the stored text is the compact form and not the
  // file's own layout.
  if (engine::readTextFile(levelsPath, levels)) {
    auto list = engine::json::parse(levels, &why);
    std::optional<std::string> text;
    if (list && list->is_array()) text = engine::json::writeCompact(*list);
    if (text)
      c->dataLevelConfig = std::move(*text);
    else if (warnings)
      warnings->push_back(levelsPath + ": not a JSON list of maps (" +
                          (!list              ? why
                           : list->is_array() ? "nested too deep"
                                              : "not a list") +
                          "), no level tuning configured");
  }
  return c;
}
