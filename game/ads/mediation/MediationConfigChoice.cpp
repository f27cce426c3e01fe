/*
 * Picks the mediation text to use and parses it: the remote text when it holds a record, otherwise
 * the stored copy or the built-in default. A usable remote text becomes the stored copy for later
 * calls.
 */
#include "game/ads/mediation/MediationConfigChoice.h"

#include "engine/store/Store.h"

namespace {
std::optional<DataAdsMediationConfig> parseStoredOrDefault(engine::Store& store,
                                                           const std::string& key,
                                                           const std::string& defaultData) {
  // The default stands in only for a missing entry. A stored text that does not parse to a record
  // gives nullopt, and defaultData is not tried after it.
  std::string text = store.hasKey(key) ? store.getString(key, defaultData) : defaultData;
  DataAdsMediationConfig config;
  if (DataAdsMediationConfig::Parse(text, config) == RecordRead::Record) return config;
  return std::nullopt;
}
}  // namespace

std::optional<DataAdsMediationConfig> ChooseMediationConfig(const std::string& remoteText,
                                                            engine::Store& store,
                                                            const std::string& nameDefaultData,
                                                            const std::string& defaultData) {
  if (remoteText.empty()) return parseStoredOrDefault(store, nameDefaultData, defaultData);
  DataAdsMediationConfig config;
  switch (DataAdsMediationConfig::Parse(remoteText, config)) {
    case RecordRead::Record:
      // Written only after a successful parse, so a malformed remote text cannot replace the last
      // good copy.
      store.setString(nameDefaultData, remoteText);
      return config;
    case RecordRead::Null:
      return parseStoredOrDefault(store, nameDefaultData, defaultData);
    case RecordRead::Failed:
      break;
  }
  return std::nullopt;
}
