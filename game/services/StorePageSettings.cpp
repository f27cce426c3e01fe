#include "game/services/StorePageSettings.h"

#include "engine/util/JsonReader.h"
#include "engine/util/TextFile.h"

namespace {

bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Walks the text from dot to dot: "com.example.game" gives three parts, while "game" gives one and
// is refused. A dot at either end or two in a row yields an empty part, which is tested first
// because front() needs at least one character.
bool isApplicationId(const std::string& id) {
  int parts = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = id.find('.', start);
    const std::string part = id.substr(start, end == std::string::npos ? end : end - start);
    if (part.empty() || !isLetter(part.front())) return false;
    for (char c : part)
      if (!isLetter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
    ++parts;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts >= 2;
}

}  // namespace

std::optional<StorePageSettings> StorePageSettings::FromJson(const nlohmann::json& doc,
                                                             std::string* error) {
  StorePageSettings s;
  std::string why;
  const bool ok = engine::json::readValue(
      "",
      [&s, &doc](const engine::json::Reader& r) {
        engine::json::ObjectReader o(r, doc, "");
        const nlohmann::json* found = o.optional("applicationId");
        o.done();
        if (!found) o.fail("missing 'applicationId'");
        if (!found->is_string() || !isApplicationId(found->get<std::string>()))
          o.fail("applicationId",
                 "must be an identifier such as com.example.game, found " +
                     engine::json::writeCompact(*found).value_or("a value nested too deep"));
        s.applicationId = found->get<std::string>();
      },
      why);
  if (!ok) {
    if (error) *error = why;
    return std::nullopt;
  }
  return s;
}

bool StorePageSettings::Load(const std::filesystem::path& path, StorePageSettings& out,
                             std::string& warning) {
  std::string why;
  std::optional<StorePageSettings> read;
  std::string text;
  if (!engine::readTextFile(path, text)) {
    why = "cannot be read";
  } else if (auto doc = engine::json::parse(text, &why)) {
    read = FromJson(*doc, &why);
  } else {
    why = "not JSON: " + why;
  }
  warning.clear();
  if (!read)
    warning = path.string() + ": " + why + "; the store link uses the built-in identifier " +
              kDefaultApplicationId;
  // Replaces the whole of out even on failure, so nothing from an earlier load survives in it.
  out = read.value_or(StorePageSettings{});
  return read.has_value();
}
