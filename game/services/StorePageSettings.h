#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include "engine/util/JsonFwd.h"

// What the link to the game's page in the store app is made of. Ships as content:
//   <content>/settings/store.json   {"applicationId": "com.tiderunner.game"}
struct StorePageSettings {
  static constexpr const char* kDefaultApplicationId = "com.tiderunner.game";

  std::string applicationId = kDefaultApplicationId;

  // Reads the settings document: an object whose only key is "applicationId", a text of two or
  // more parts joined by dots, each a letter followed by letters, digits or underscores (it goes
  // into a link as it is). nullopt with a one-line reason otherwise.
  static std::optional<StorePageSettings> FromJson(const nlohmann::json& doc, std::string* error);
  // Reads the file at `path` into `out`. When it cannot be read or holds a fault, puts the
  // built-in settings there, sets `warning` to one line naming the file, the fault and the
  // identifier used instead, and answers false; clears `warning` otherwise.
  static bool Load(const std::filesystem::path& path, StorePageSettings& out, std::string& warning);
};
