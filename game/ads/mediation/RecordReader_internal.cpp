#include "game/ads/mediation/RecordReader_internal.h"

#include <cmath>
#include <limits>

namespace mediation_detail {

namespace {
[[noreturn]] void wrongKind(const ObjectReader& o, const std::string& key, const char* wanted,
                            const Json& found) {
  o.fail(key, std::string(wanted) + " is needed, found " +
                  (found.is_number() ? engine::json::numberText(found.get<double>())
                                     : engine::json::kindOf(found)));
}
}  // namespace

ObjectReader record(const Reader& reader, const Json& value, std::string path) {
  return ObjectReader(reader, value, std::move(path), engine::json::Members::Caseless);
}

int readInt(ObjectReader& o, const std::string& key) {
  const Json* m = o.optional(key);
  if (!m) return 0;
  if (m->is_number_integer()) {
    if (m->is_number_unsigned()) {
      if (m->get<unsigned long long>() >
          static_cast<unsigned long long>(std::numeric_limits<int>::max()))
        wrongKind(o, key, "a 32-bit integer", *m);
      return static_cast<int>(m->get<unsigned long long>());
    }
    long long v = m->get<long long>();
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
      wrongKind(o, key, "a 32-bit integer", *m);
    return static_cast<int>(v);
  }
  if (m->is_number_float()) {
    double d = m->get<double>();
    if (!std::isfinite(d) || d != std::trunc(d) || d > std::numeric_limits<int>::max() ||
        d < std::numeric_limits<int>::min())
      wrongKind(o, key, "a 32-bit integer", *m);
    return static_cast<int>(d);
  }
  wrongKind(o, key, "an integer", *m);
}

float readFloat(ObjectReader& o, const std::string& key) {
  const Json* m = o.optional(key);
  if (!m) return 0;
  if (!m->is_number()) wrongKind(o, key, "a number", *m);
  double d = m->get<double>();
  // Beyond the single-precision range the conversion is undefined; such a floor is no price.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
    wrongKind(o, key, "a single-precision number", *m);
  return static_cast<float>(d);
}

bool readBool(ObjectReader& o, const std::string& key) {
  const Json* m = o.optional(key);
  if (!m) return false;
  if (m->is_boolean()) return m->get<bool>();
  if (m->is_number()) return m->get<double>() != 0;
  wrongKind(o, key, "true or false", *m);
}

std::string textOf(const Reader& reader, const Json& value, const std::string& path) {
  if (value.is_null()) return {};
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number() || value.is_boolean()) return value.dump();
  reader.fail(path, "a text is needed, found " + engine::json::kindOf(value));
}

std::string readText(ObjectReader& o, const std::string& key) {
  const Json* m = o.optional(key);
  return m ? textOf(o.reader(), *m, o.at(key)) : std::string{};
}

std::optional<ObjectReader> readObject(ObjectReader& o, const std::string& key) {
  const Json* m = o.optional(key);
  if (!m) return std::nullopt;
  if (!m->is_object()) wrongKind(o, key, "an object", *m);
  return record(o.reader(), *m, o.at(key));
}

const Json* readArray(ObjectReader& o, const std::string& key) {
  const Json* m = o.optional(key);
  if (m && !m->is_array()) wrongKind(o, key, "a list", *m);
  return m;
}

std::vector<StructID> readStructIDs(ObjectReader& o, const std::string& key) {
  std::vector<StructID> out;
  if (const Json* list = readArray(o, key))
    for (std::size_t i = 0; i < list->size(); ++i) {
      if ((*list)[i].is_null()) continue;
      ObjectReader unit = record(o.reader(), (*list)[i], engine::json::elementPath(o.at(key), i));
      out.push_back(StructID::Read(unit));
    }
  return out;
}

Json structIDsToJson(const std::vector<StructID>& list) {
  Json out = Json::array();
  for (const auto& s : list) out.push_back(s.ToJson());
  return out;
}

std::optional<StructID> readStructID(ObjectReader& o, const std::string& key) {
  std::optional<ObjectReader> m = readObject(o, key);
  if (!m) return std::nullopt;
  return StructID::Read(*m);
}

DocStatus parseDocument(std::string_view text, Json& doc, std::string* error) {
  bool blank = true;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') blank = false;
  // Whitespace alone is settled before the parser runs, so it counts as no document and leaves
  // error untouched.
  if (blank) return DocStatus::Null;
  auto parsed = engine::json::parse(text, error);
  if (!parsed) return DocStatus::Failed;
  if (parsed->is_null()) return DocStatus::Null;
  // doc is replaced only on this path; after Null or Failed it keeps what the caller passed in.
  doc = std::move(*parsed);
  return DocStatus::Value;
}

bool readRecord(const Json& doc, const std::function<void(ObjectReader&)>& read,
                std::string* error) {
  // No file name: the document is a remote value, and its faults read as the member's path.
  std::string why;
  const bool ok = engine::json::readValue(
      "",
      [&](const Reader& r) {
        ObjectReader o = record(r, doc, "");
        read(o);
      },
      why);
  if (!ok && error) *error = why;
  return ok;
}

}  // namespace mediation_detail
