#include "engine/util/JsonReader.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <utility>

namespace engine::json {

std::string kindOf(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::string:
      return "a text";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    default:
      return "a number";
  }
}

// The stream's default precision keeps six significant digits, so 1234567.5 shows as 1.23457e+06;
// fit for messages, not for storing.
std::string numberText(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

std::string elementPath(const std::string& array, std::size_t index) {
  std::string path = array;
  path += '[';
  path += std::to_string(index);
  path += ']';
  return path;
}

namespace {
// "<file>: <text>", or the text alone for a value read without a file name.
std::string under(const std::string& file, const std::string& text) {
  return file.empty() ? text : file + ": " + text;
}
}  // namespace

void Reader::fail(const std::string& path, const std::string& what) const {
  throw ReadFault{under(file_, path.empty() ? what : path + ": " + what)};
}

double Reader::number(const Json& j, const std::string& path) const {
  if (!j.is_number()) fail(path, "a number is needed, found " + kindOf(j));
  const double v = j.get<double>();
  if (!std::isfinite(v)) fail(path, "a finite number is needed");
  return v;
}

int Reader::integer(const Json& j, const std::string& path) const {
  const double v = number(j, path);
  // 3.0 passes and 3.5 does not. The range is tested before the cast, which is undefined for a
  // double outside int.
  if (v != std::floor(v) || v < std::numeric_limits<int>::min() ||
      v > std::numeric_limits<int>::max())
    fail(path, "a whole number is needed, found " + numberText(v));
  return static_cast<int>(v);
}

std::string Reader::text(const Json& j, const std::string& path) const {
  if (!j.is_string()) fail(path, "a text is needed, found " + kindOf(j));
  return j.get<std::string>();
}

bool Reader::boolean(const Json& j, const std::string& path) const {
  if (!j.is_boolean()) fail(path, "true or false is needed, found " + kindOf(j));
  return j.get<bool>();
}

const Json& Reader::array(const Json& j, const std::string& path) const {
  if (!j.is_array()) fail(path, "an array is needed, found " + kindOf(j));
  return j;
}

const char* Reader::vecShape(int n) {
  switch (n) {
    case 2:
      return "[x, y]";
    case 3:
      return "[x, y, z]";
    default:
      return "[r, g, b, a]";
  }
}

ObjectReader::ObjectReader(const Reader& reader, const Json& value, std::string path,
                           Members members)
    : r_(reader), j_(value), path_(std::move(path)), members_(members) {
  // Uses path_, since the parameter path has already been moved from.
  if (!value.is_object()) r_.fail(path_, "an object is needed, found " + kindOf(value));
}

// A null member counts as present in Exact mode and as missing in Caseless mode. Asking here does
// not mark the key as taken, so done still reports it unless it is also read.
bool ObjectReader::has(const std::string& key) const {
  if (members_ == Members::Exact) return j_.contains(key);
  const Json* m = member(j_, key);
  return m && !m->is_null();
}

const Json* ObjectReader::optional(const std::string& key) {
  if (members_ == Members::Caseless) {
    const Json* m = member(j_, key);
    return m && !m->is_null() ? m : nullptr;
  }
  // Marked even when the member is absent, which is harmless: done only looks up keys the object
  // really has.
  taken_.insert(key);
  auto it = j_.find(key);
  return it == j_.end() ? nullptr : &*it;
}

const Json& ObjectReader::required(const std::string& key) {
  const Json* m = optional(key);
  if (!m) fail("missing '" + key + "'");
  return *m;
}

float ObjectReader::number(const std::string& key, float fallback) {
  const Json* m = optional(key);
  return m ? static_cast<float>(r_.number(*m, at(key))) : fallback;
}

int ObjectReader::integer(const std::string& key, int fallback) {
  const Json* m = optional(key);
  return m ? r_.integer(*m, at(key)) : fallback;
}

std::string ObjectReader::text(const std::string& key, const std::string& fallback) {
  const Json* m = optional(key);
  return m ? r_.text(*m, at(key)) : fallback;
}

bool ObjectReader::boolean(const std::string& key, bool fallback) {
  const Json* m = optional(key);
  return m ? r_.boolean(*m, at(key)) : fallback;
}

// Answers 0 both for an absent optional array and for an empty one. Each element is read with its
// own path, such as "elements[2]" when the object's path is empty.
std::size_t ObjectReader::each(const std::string& key, bool isRequired,
                               const std::function<void(const Json&, const std::string&)>& read) {
  const Json* m = isRequired ? &required(key) : optional(key);
  if (!m) return 0;
  r_.array(*m, at(key));
  for (std::size_t i = 0; i < m->size(); ++i) read((*m)[i], elementPath(at(key), i));
  return m->size();
}

void ObjectReader::done() const {
  // Caseless lookups record no keys, so every member would look unknown here.
  if (members_ == Members::Caseless) return;
  for (auto it = j_.begin(); it != j_.end(); ++it)
    if (!taken_.count(it.key())) r_.fail(path_, "unknown member '" + it.key() + "'");
}

bool readValue(const std::string& label, const std::function<void(const Reader&)>& read,
               std::string& error) {
  try {
    read(Reader(label));
    return true;
  } catch (const ReadFault& f) {
    error = f.message;
  } catch (const std::exception& e) {
    error = under(label, e.what());
  }
  return false;
}

bool readDocument(std::string_view text, const std::string& file,
                  const std::function<void(const Reader&, const Json&)>& read, std::string& error) {
  const Reader reader(file);
  std::string why;
  const std::optional<Json> doc = parse(text, &why);
  if (!doc) {
    error = file + ": not valid JSON: " + why;
    return false;
  }
  try {
    read(reader, *doc);
    return true;
  } catch (const ReadFault& f) {
    error = f.message;
  } catch (const std::exception& e) {
    error = file + ": " + e.what();
  }
  return false;
}

}  // namespace engine::json
