/*
 * Reads reminder texts from JSON and accepts them all or not at all. Load fetches the file and
 * passes its contents to Parse, which checks the outer object, then each entry, and stops at the
 * first fault. Results gather in a local value and reach the caller only at the end.
 */
#include "game/services/NotificationTexts.h"

#include "engine/util/Json.h"
#include "engine/util/TextFile.h"

bool NotificationTexts::Parse(std::string_view text, const std::string& fileName,
                              NotificationTexts& out, std::string& error) {
  // Returns false itself, so each check can report and leave in one statement.
  auto fail = [&](const std::string& why) {
    error = fileName + ": " + why;
    return false;
  };
  std::string why;
  auto doc = engine::json::parse(text, &why);
  if (!doc) return fail("not JSON: " + why);
  if (!doc->is_object()) return fail("not a JSON object");
  // Unknown names are refused, so a misspelt member is reported and not silently ignored.
  for (auto it = doc->begin(); it != doc->end(); ++it)
    if (it.key() != "notifications") return fail("unknown member '" + it.key() + "'");
  auto list = doc->find("notifications");
  if (list == doc->end() || !list->is_array() || list->empty())
    return fail("'notifications' must be a list of at least one title and body");
  // Filled apart from `out`, so a fault in a later entry cannot leave the caller with half a list.
  NotificationTexts texts;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const auto& e = (*list)[i];
    const std::string entry = "notifications[" + std::to_string(i) + "]";
    if (!e.is_object()) return fail(entry + ": not an object");
    for (auto it = e.begin(); it != e.end(); ++it)
      if (it.key() != "title" && it.key() != "body")
        return fail(entry + ": unknown member '" + it.key() + "'");
    for (const char* key : {"title", "body"}) {
      auto m = e.find(key);
      if (m == e.end() || !m->is_string() || m->get<std::string>().empty())
        return fail(entry + ": '" + key + "' must be a text that is not empty");
    }
    // Both halves are added in the same pass, after both were checked, which keeps the two lists
    // equal in length and matched by index.
    texts.titles.push_back(e["title"].get<std::string>());
    texts.bodies.push_back(e["body"].get<std::string>());
  }
  // Replaces what `out` held; nothing is appended to it.
  out = std::move(texts);
  return true;
}

bool NotificationTexts::Load(const std::filesystem::path& contentRoot, NotificationTexts& out,
                             std::string& error) {
  const std::filesystem::path path = contentRoot / "notifications" / "texts.json";
  // Messages carry this short name, not the full path on disk.
  const std::string name = contentRoot.filename().string() + "/notifications/texts.json";
  std::string text;
  if (!engine::readTextFile(path, text)) {
    error = name + ": cannot be read";
    return false;
  }
  return Parse(text, name, out, error);
}
