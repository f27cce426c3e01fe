#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine::json {

using Json = nlohmann::json;

// Parses text; answers nullopt (never throws) on malformed input. `error`, when given, gets
// the parser's message.
std::optional<Json> parse(std::string_view text, std::string* error = nullptr);

// Compact text of a value (invalid UTF-8 in texts replaced), as Json::dump writes it; nullopt for
// a value nested more than kMaxWriteDepth levels deep, which the writer, being recursive, could
// not walk without exhausting the stack. Parsing has no such limit.
constexpr int kMaxWriteDepth = 512;
std::optional<std::string> writeCompact(const Json& value);

// The member named `key`, compared without regard to ASCII case; an exact match wins over a
// caseless one. Null when `object` is not an object or has no such member.
const Json* member(const Json& object, std::string_view key);

// Typed reads that fail softly: the fallback when the member is missing, null or of a kind
// that does not convert. Numbers convert between integer and floating kinds (a double read
// as int is truncated towards zero; out-of-range answers the fallback); numeric texts do not.
// Booleans read as int 0/1 and vice versa.
int getInt(const Json& object, std::string_view key, int fallback = 0);
long long getInt64(const Json& object, std::string_view key, long long fallback = 0);
double getDouble(const Json& object, std::string_view key, double fallback = 0);
float getFloat(const Json& object, std::string_view key, float fallback = 0);
bool getBool(const Json& object, std::string_view key, bool fallback = false);
std::string getString(const Json& object, std::string_view key, const std::string& fallback = {});

// Same conversions for a value itself.
std::optional<double> asDouble(const Json& value);
std::optional<long long> asInt64(const Json& value);
std::optional<std::string> asString(const Json& value);

}  // namespace engine::json
