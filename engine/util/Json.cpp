/*
 * Wraps nlohmann/json so that malformed text and unsuitable values come back as nullopt or a
 * fallback instead of an exception. The get functions find the value through member and, except
 * for getBool, convert it through asInt64, asDouble or asString. A missing member and one that
 * does not convert therefore end at the same fallback. Nothing is kept between calls.
 */
#include "engine/util/Json.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace engine::json {

namespace {
// Folds only A to Z, whatever the locale, so the bytes of a non-ASCII letter must match exactly.
bool caselessEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}
}  // namespace

std::optional<Json> parse(std::string_view text, std::string* error) {
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

std::optional<std::string> writeCompact(const Json& value) {
  // Depth first without recursion: (value, its depth) pairs still to look at.
  std::vector<std::pair<const Json*, int>> pending{{&value, 0}};
  while (!pending.empty()) {
    auto [v, depth] = pending.back();
    pending.pop_back();
    if (!v->is_structured()) continue;
    // A structured root counts as level 1, so 512 nested arrays pass and a 513th is refused;
    // scalars add no level.
    if (depth + 1 > kMaxWriteDepth) return std::nullopt;
    for (const Json& child : *v)
      if (child.is_structured()) pending.emplace_back(&child, depth + 1);
  }
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

const Json* member(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto exact = object.find(std::string(key));
  if (exact != object.end()) return &*exact;
  // Json keeps its keys sorted by byte, so of several caseless matches the first in that order
  // wins: for "name", "NAME" comes before "Name".
  for (auto it = object.begin(); it != object.end(); ++it)
    if (caselessEqual(it.key(), key)) return &*it;
  return nullptr;
}

std::optional<double> asDouble(const Json& v) {
  if (v.is_number()) return v.get<double>();
  if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
  return std::nullopt;
}

std::optional<long long> asInt64(const Json& v) {
  if (v.is_number_integer()) {
    // Unsigned numbers are stored apart from signed ones; from 2^63 up they would not fit the
    // signed get below.
    if (v.is_number_unsigned() &&
        v.get<unsigned long long>() >
            static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
      return std::nullopt;
    return v.get<long long>();
  }
  if (v.is_number_float()) {
    // The range test is written negated so that NaN, which fails both comparisons, is refused too.
    double d = v.get<double>();
    // [-2^63, 2^63): exactly the doubles that fit.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return std::nullopt;
    return static_cast<long long>(d);
  }
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  return std::nullopt;
}

std::optional<std::string> asString(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  return std::nullopt;
}

int getInt(const Json& o, std::string_view key, int fallback) {
  const Json* m = member(o, key);
  if (!m) return fallback;
  auto v = asInt64(*m);
  // 3000000000 fits a long long but not an int, so it gives the fallback rather than a wrapped
  // number.
  if (!v || *v > std::numeric_limits<int>::max() || *v < std::numeric_limits<int>::min())
    return fallback;
  return static_cast<int>(*v);
}

long long getInt64(const Json& o, std::string_view key, long long fallback) {
  const Json* m = member(o, key);
  if (!m) return fallback;
  return asInt64(*m).value_or(fallback);
}

double getDouble(const Json& o, std::string_view key, double fallback) {
  const Json* m = member(o, key);
  if (!m) return fallback;
  return asDouble(*m).value_or(fallback);
}

float getFloat(const Json& o, std::string_view key, float fallback) {
  const Json* m = member(o, key);
  if (!m) return fallback;
  auto v = asDouble(*m);
  // Beyond the float range the conversion is undefined, not infinite.
  if (!v || std::fabs(*v) > std::numeric_limits<float>::max()) return fallback;
  return static_cast<float>(*v);
}

bool getBool(const Json& o, std::string_view key, bool fallback) {
  const Json* m = member(o, key);
  if (!m) return fallback;
  if (m->is_boolean()) return m->get<bool>();
  // Not read through asInt64, which would truncate 0.5 to 0 and make it false; here it is true.
  if (m->is_number()) return m->get<double>() != 0;
  return fallback;
}

std::string getString(const Json& o, std::string_view key, const std::string& fallback) {
  const Json* m = member(o, key);
  if (!m) return fallback;
  return asString(*m).value_or(fallback);
}

}  // namespace engine::json
