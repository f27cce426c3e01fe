/*
 * Flattens the top level of a JSON object into a map of texts, all or nothing: one value that
 * cannot be written refuses the whole document.
 */
#include "sdk/remote/RemoteDocument.h"

#include "engine/util/Json.h"

namespace sdk {

std::optional<RemoteDocument::Values> RemoteDocument::parse(std::string_view text,
                                                            std::string* error) {
  auto doc = engine::json::parse(text, error);
  if (!doc) return std::nullopt;
  if (!doc->is_object()) {
    if (error) *error = "remote document is not a JSON object";
    return std::nullopt;
  }
  Values values;
  for (auto it = doc->begin(); it != doc->end(); ++it) {
    // Strings are stored without their quotes, so "5" and 5 both become the text 5, and null
    // becomes the text null.
    if (it->is_string()) {
      values[it.key()] = it->get<std::string>();
    } else if (auto text = engine::json::writeCompact(*it)) {
      values[it.key()] = std::move(*text);
    } else {
      if (error)
        *error = "remote document: \"" + it.key() + "\" is nested more than " +
                 std::to_string(engine::json::kMaxWriteDepth) + " levels deep";
      return std::nullopt;
    }
  }
  return values;
}

}  // namespace sdk
