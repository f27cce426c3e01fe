#pragma once

// Strict member reads shared by the mediation and native-overlay records. Keys are matched
// without regard to case; a missing or null member gives the default; a member of a kind
// that does not fit throws RecordReadError, which fails the whole document and names the
// member's path ("listManualIDFA[2].value: a number is needed, found a text").
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <vector>

#include "engine/util/Json.h"
#include "game/ads/mediation/StructID.h"

namespace mediation_detail {

using Json = engine::json::Json;

class RecordReadError : public std::runtime_error {
 public:
  // `path` is relative to the record being read; empty for the record itself.
  RecordReadError(std::string path, std::string fault);
  const std::string& path() const { return path_; }
  const std::string& fault() const { return fault_; }
  // The same fault seen from the record that holds this one as its member `outer`.
  RecordReadError within(const std::string& outer) const;

 private:
  std::string path_;
  std::string fault_;
};

// "an object is needed, found a number", for a record that is not an object.
[[noreturn]] void notAnObject(const Json& value);

// Integers: integer numbers in the 32-bit range, or floating numbers with no fraction.
int readInt(const Json& object, std::string_view key);
// Any number within the single-precision range.
float readFloat(const Json& object, std::string_view key);
// true/false, or a number (non-zero is true).
bool readBool(const Json& object, std::string_view key);
// A text; numbers and booleans are taken as their JSON text.
std::string readText(const Json& object, std::string_view key);
std::string textOf(const Json& value, std::string_view what);
// The member when it is an object; null when missing or null.
const Json* readObject(const Json& object, std::string_view key);
// The member when it is an array; null when missing or null.
const Json* readArray(const Json& object, std::string_view key);

// A list of units; null entries are skipped.
std::vector<StructID> readStructIDs(const Json& object, std::string_view key);
Json structIDsToJson(const std::vector<StructID>& list);
// A unit that may be absent (missing or null).
std::optional<StructID> readStructID(const Json& object, std::string_view key);

// Parses a whole document: Null for an empty (or blank) text and for the literal null,
// Failed (with `error`) for malformed JSON. `doc` gets the parsed value for Record.
enum class DocStatus { Value, Null, Failed };
DocStatus parseDocument(std::string_view text, Json& doc, std::string* error);

}  // namespace mediation_detail
