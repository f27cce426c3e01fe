#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The native-overlay document (remote key "ads_config_native"). Keys are read without regard
// to case; a missing key keeps the default below.
class NativeConfigRemote {
 public:
  bool isEnable = false;
  float timeDestroy = 0;  // seconds a loaded overlay lives before a refresh may replace it
  std::vector<std::string> listId;  // AdMob native unit ids, tried in order

  // The record, or nullopt for an empty text, the literal null, malformed JSON or a member of
  // the wrong kind (`error` then says which). Null entries of listId are skipped.
  static std::optional<NativeConfigRemote> Parse(std::string_view text,
                                                 std::string* error = nullptr);
  nlohmann::json ToJson() const;
};
