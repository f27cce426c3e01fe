#pragma once

// Member reads shared by the mediation and native-overlay records, on the common strict reader
// (engine/util/JsonReader) with caseless members: a missing or null member gives the default; a
// member of a kind that does not fit fails the whole document with the member's path
// ("listManualIDFA[2].value: a number is needed, found a text").
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/util/JsonReader.h"
#include "game/ads/mediation/StructID.h"

namespace mediation_detail {

using engine::json::Json;
using engine::json::ObjectReader;
using engine::json::Reader;

// A record: an object whose members are found without regard to case.
ObjectReader record(const Reader& reader, const Json& value, std::string path);

// Integers: integer numbers in the 32-bit range, or floating numbers with no fraction.
int readInt(ObjectReader& o, const std::string& key);
// Any number within the single-precision range.
float readFloat(ObjectReader& o, const std::string& key);
// true/false, or a number (non-zero is true).
bool readBool(ObjectReader& o, const std::string& key);
// A text; numbers and booleans are taken as their JSON text.
std::string readText(ObjectReader& o, const std::string& key);
std::string textOf(const Reader& reader, const Json& value, const std::string& path);
// The member when it is an object; nullopt when missing or null.
std::optional<ObjectReader> readObject(ObjectReader& o, const std::string& key);
// The member when it is an array; null when missing or null.
const Json* readArray(ObjectReader& o, const std::string& key);

// A list of units; null entries are skipped.
std::vector<StructID> readStructIDs(ObjectReader& o, const std::string& key);
Json structIDsToJson(const std::vector<StructID>& list);
// A unit that may be absent (missing or null).
std::optional<StructID> readStructID(ObjectReader& o, const std::string& key);

// Parses a whole document: Null for an empty (or blank) text and for the literal null,
// Failed (with `error`) for malformed JSON. `doc` gets the parsed value for Value.
enum class DocStatus { Value, Null, Failed };
DocStatus parseDocument(std::string_view text, Json& doc, std::string* error);

// Runs `read` on a parsed document; false with the fault, which names the member's path, in
// `error` (when given).
bool readRecord(const Json& doc, const std::function<void(ObjectReader&)>& read,
                std::string* error);

}  // namespace mediation_detail
