#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace sdk {

// The remote-configuration source document: a JSON object of key -> value. A string value is
// the key's text; any other value (number, boolean, object, array, null) is its compact JSON
// text, so documents such as the mediation configuration may be written inline as objects.
class RemoteDocument {
 public:
  using Values = std::map<std::string, std::string>;

  // Answers nullopt (never throws) when the text is not JSON or not an object; `error` then
  // says why.
  static std::optional<Values> parse(std::string_view text, std::string* error = nullptr);
};

}  // namespace sdk
