/*
 * Reads typed members out of parsed JSON for the configuration records. A text first goes through
 * parseDocument, which separates a value from no document and from a malformed one; the record
 * then pulls its members by key. A fault travels as a RecordReadError that starts with the
 * innermost key and gains the outer path as it passes through the readers of enclosing records.
 * Catching it is left to the code that parses the whole document.
 */
#include "game/ads/mediation/RecordReader_internal.h"

#include <cmath>
#include <limits>

#include "engine/util/JsonReader.h"

namespace mediation_detail {

namespace {
[[noreturn]] void wrongKind(std::string_view key, const char* wanted, const Json& found) {
  // A number is quoted by its value, because its kind alone would not explain a range or fraction
  // failure; anything else is named by kind.
  throw RecordReadError(std::string(key),
                        std::string(wanted) + " is needed, found " +
                            (found.is_number() ? engine::json::numberText(found.get<double>())
                                               : engine::json::kindOf(found)));
}
}  // namespace

// The base class is built first, while path and fault still hold their text; only afterwards are
// they moved into the members.
RecordReadError::RecordReadError(std::string path, std::string fault)
    : std::runtime_error(path.empty() ? fault : path + ": " + fault),
      path_(std::move(path)),
      fault_(std::move(fault)) {}

RecordReadError RecordReadError::within(const std::string& outer) const {
  if (path_.empty()) return RecordReadError(outer, fault_);
  // Path "value" inside "listId[2]" becomes "listId[2].value"; a path that already starts with an
  // index is joined without the dot.
  return RecordReadError(outer + (path_[0] == '[' ? "" : ".") + path_, fault_);
}

void notAnObject(const Json& value) {
  throw RecordReadError({}, "an object is needed, found " + engine::json::kindOf(value));
}

int readInt(const Json& object, std::string_view key) {
  const Json* m = engine::json::member(object, key);
  if (!m || m->is_null()) return 0;
  if (m->is_number_integer()) {
    if (m->is_number_unsigned()) {
      // Unsigned values are compared in their own type before narrowing, so 3000000000 is refused
      // instead of wrapping to a negative int.
      if (m->get<unsigned long long>() >
          static_cast<unsigned long long>(std::numeric_limits<int>::max()))
        wrongKind(key, "a 32-bit integer", *m);
      return static_cast<int>(m->get<unsigned long long>());
    }
    long long v = m->get<long long>();
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min())
      wrongKind(key, "a 32-bit integer", *m);
    return static_cast<int>(v);
  }
  if (m->is_number_float()) {
    double d = m->get<double>();
    // The range must be checked before the cast, since converting a double that does not fit an
    // int is undefined. 3.0 gives 3, while 3.5 and 3e9 are refused.
    if (!std::isfinite(d) || d != std::trunc(d) || d > std::numeric_limits<int>::max() ||
        d < std::numeric_limits<int>::min())
      wrongKind(key, "a 32-bit integer", *m);
    return static_cast<int>(d);
  }
  wrongKind(key, "an integer", *m);
}

float readFloat(const Json& object, std::string_view key) {
  const Json* m = engine::json::member(object, key);
  if (!m || m->is_null()) return 0;
  if (!m->is_number()) wrongKind(key, "a number", *m);
  double d = m->get<double>();
  // Beyond the single-precision range the conversion is undefined; such a floor is no price.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
    wrongKind(key, "a single-precision number", *m);
  return static_cast<float>(d);
}

bool readBool(const Json& object, std::string_view key) {
  const Json* m = engine::json::member(object, key);
  if (!m || m->is_null()) return false;
  if (m->is_boolean()) return m->get<bool>();
  if (m->is_number()) return m->get<double>() != 0;
  wrongKind(key, "true or false", *m);
}

std::string textOf(const Json& value, std::string_view what) {
  if (value.is_null()) return {};
  if (value.is_string()) return value.get<std::string>();
  // The JSON text stands in for the string, so an id written as 7 becomes "7" and true becomes
  // "true".
  if (value.is_number() || value.is_boolean()) return value.dump();
  wrongKind(what, "a text", value);
}

std::string readText(const Json& object, std::string_view key) {
  const Json* m = engine::json::member(object, key);
  return m ? textOf(*m, key) : std::string{};
}

const Json* readObject(const Json& object, std::string_view key) {
  const Json* m = engine::json::member(object, key);
  if (!m || m->is_null()) return nullptr;
  if (!m->is_object()) wrongKind(key, "an object", *m);
  return m;
}

const Json* readArray(const Json& object, std::string_view key) {
  const Json* m = engine::json::member(object, key);
  if (!m || m->is_null()) return nullptr;
  if (!m->is_array()) wrongKind(key, "a list", *m);
  return m;
}

std::vector<StructID> readStructIDs(const Json& object, std::string_view key) {
  std::vector<StructID> out;
  if (const Json* list = readArray(object, key))
    for (std::size_t i = 0; i < list->size(); ++i) {
      if ((*list)[i].is_null()) continue;
      try {
        out.push_back(StructID::FromJson((*list)[i]));
      } catch (const RecordReadError& e) {
        // FromJson knows only the path inside its own unit, so the list name and index are put in
        // front here. The index is the position in the document, with skipped nulls counted.
        throw e.within(engine::json::elementPath(std::string(key), i));
      }
    }
  return out;
}

Json structIDsToJson(const std::vector<StructID>& list) {
  Json out = Json::array();
  for (const auto& s : list) out.push_back(s.ToJson());
  return out;
}

std::optional<StructID> readStructID(const Json& object, std::string_view key) {
  const Json* m = readObject(object, key);
  if (!m) return std::nullopt;
  try {
    return StructID::FromJson(*m);
  } catch (const RecordReadError& e) {
    throw e.within(std::string(key));
  }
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

}  // namespace mediation_detail
