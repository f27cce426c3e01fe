/*
 * Turns the text of the remote level tuning into LevelData records, one per array entry and in the
 * same order. ParseList takes the document whole or not at all, while a single missing or unusable
 * number only reads as 0 through readFloat or readInt.
 */
#include "game/gameplay/LevelData.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/util/Json.h"

namespace {

using engine::json::Json;

// Exact member names: the document's writers and the game agree on them, typos included.
const Json* exactMember(const Json& object, const char* name) {
  // The result points into `object` and is valid only as long as it lives.
  auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

float readFloat(const Json& object, const char* name) {
  const Json* m = exactMember(object, name);
  if (!m) return 0;
  auto v = engine::json::asDouble(*m);
  if (!v || !std::isfinite(*v)) return 0;
  return static_cast<float>(*v);
}

int readInt(const Json& object, const char* name) {
  const Json* m = exactMember(object, name);
  if (!m) return 0;
  auto v = engine::json::asInt64(*m);
  // Checked before the cast: 3000000000 does not fit an int and reads as 0 instead of a wrapped
  // number.
  if (!v || *v > std::numeric_limits<int>::max() || *v < std::numeric_limits<int>::min()) return 0;
  return static_cast<int>(*v);
}

}  // namespace

std::vector<LevelData> LevelData::ParseList(std::string_view text, engine::Log* log) {
  std::string error;
  auto doc = engine::json::parse(text, &error);
  std::vector<LevelData> out;
  if (!doc || !doc->is_array()) {
    if (log)
      log->warning("dataLevelConfig is not a JSON array, using the default level data" +
                   (error.empty() ? std::string() : ": " + error));
    return out;
  }
  for (const Json& entry : *doc) {
    if (!entry.is_object()) {
      if (log)
        log->warning(
            "dataLevelConfig holds an entry that is not an object, using the default level data");
      // Entries already read are dropped too. Skipping just the bad one would shift the later
      // entries onto the wrong maps, since position in the list selects the map.
      return {};
    }
    LevelData d;
    d.maxPoint = readFloat(entry, "maxPoint");
    d.addPopint = readFloat(entry, "addPopint");
    d.reachPoint = readFloat(entry, "reachPoint");
    d.addCup = readInt(entry, "addCup");
    d.unlockCup = readInt(entry, "unlockCup");
    d.waveSequence = readFloat(entry, "waveSequence");
    d.waveNotice = readFloat(entry, "waveNotice");
    out.push_back(d);
  }
  return out;
}
