#include "game/services/NotificationTexts.h"

#include <utility>

#include "engine/util/JsonReader.h"
#include "engine/util/TextFile.h"

bool NotificationTexts::Parse(std::string_view text, const std::string& fileName,
                              NotificationTexts& out, std::string& error) {
  using engine::json::Json;
  using engine::json::ObjectReader;
  NotificationTexts texts;
  const bool ok = engine::json::readDocument(
      text, fileName,
      [&texts](const engine::json::Reader& r, const Json& doc) {
        ObjectReader root(r, doc, "");
        const Json* list = root.optional("notifications");
        root.done();
        if (!list || !list->is_array() || list->empty())
          root.fail("notifications", "must be a list of at least one title and body");
        root.each("notifications", true, [&](const Json& entry, const std::string& path) {
          ObjectReader e(r, entry, path);
          const Json* title = e.optional("title");
          const Json* body = e.optional("body");
          e.done();
          for (const auto& [key, m] : {std::pair{"title", title}, std::pair{"body", body}})
            if (!m || !m->is_string() || m->get<std::string>().empty())
              e.fail(key, "must be a text that is not empty");
          texts.titles.push_back(title->get<std::string>());
          texts.bodies.push_back(body->get<std::string>());
        });
      },
      error);
  if (ok) out = std::move(texts);
  return ok;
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
