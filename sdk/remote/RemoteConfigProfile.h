#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include "engine/util/JsonFwd.h"

namespace sdk {

// Answer of the dependency check: available, or why the service cannot be used.
enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableMissing,
  UnavailableUpdating,
  UnavailableOther,
};

// How a fetch ends.
enum class FetchOutcome { Completed, Faulted, Cancelled };

// How the remote-configuration stand-in behaves (content/sdk/remote_config.json).
//
//   {"source": "remote/remote_values.json",   file (relative to the content folder) or http:// URL
//    "latencySeconds": 0.3,                   real seconds before each answer of a file source,
//                                             the dependency check and activation
//    "dependencyStatus": "available",         or "disabled", "missing", "updating", "other"
//    "fetch": "complete",                     or "fail", "cancel": every fetch ends so
//    "neverAnswer": false,                    true: no check, fetch or activation ever answers
//    "httpTimeoutSeconds": 5,                 one deadline for a whole http:// request (connect,
//                                             head and body)
//    "maxAnswerBytes": 1048576}               larger answers are refused as they stream in
struct RemoteConfigProfile {
  std::string source;  // empty: the service holds no values
  double latencySeconds = 0.3;
  DependencyStatus dependencyStatus = DependencyStatus::Available;
  FetchOutcome fetch = FetchOutcome::Completed;
  bool neverAnswer = false;
  double httpTimeoutSeconds = 5;
  std::size_t maxAnswerBytes = 1024 * 1024;

  // Members left out keep the defaults above; an unknown member or a value of the wrong kind
  // is an error naming the member. A relative file source is taken from `contentDir`.
  static std::optional<RemoteConfigProfile> fromJson(const nlohmann::json& doc,
                                                     const std::string& contentDir,
                                                     std::string* error = nullptr);
  // Reads a profile file, relative sources taken from `contentDir`; false with the fault, which
  // names the file, in `error`.
  static bool load(const std::string& path, const std::string& contentDir, RemoteConfigProfile& out,
                   std::string& error);
  // True when `source` names an HTTP resource rather than a file.
  static bool isUrl(const std::string& source);
};

}  // namespace sdk
