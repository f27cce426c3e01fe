#pragma once

#include <string_view>
#include <vector>

namespace engine {
class Log;
}

// Tuning of one map. In the remote level document each map is one JSON object with these
// member names; a member that is absent keeps 0.
struct LevelData {
  float maxPoint = 0;      // score mark of the map; the speed on the next map is measured from it
  float addPopint = 0;     // points per second of movement on this map, before the pet multiplier
  float reachPoint = 0;    // points above the previous map's mark per unit of extra speed
  int addCup = 0;          // cups granted at this map's end portal
  int unlockCup = 0;       // cups the player must hold to unlock this map
  float waveSequence = 0;  // seconds of wave countdown
  float waveNotice = 0;    // seconds before a wave during which its level is announced

  // Reads a JSON array of map objects, entry 0 for the first map. Member names are matched
  // exactly; other members are ignored. Text that is not an array of objects reads as an empty
  // list (said in `log` when given), so the default tuning applies.
  static std::vector<LevelData> ParseList(std::string_view text, engine::Log* log = nullptr);

  friend bool operator==(const LevelData&, const LevelData&) = default;
};
