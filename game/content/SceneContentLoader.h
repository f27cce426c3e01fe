#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "game/content/SceneContent.h"

namespace content {

// Reads and checks the scene content. Every fault answers false with one message of the form
// "<file>: <entry>: <fault>", e.g. "content/scene/maps.json: maps[3].climbers[1]: missing
// 'spawn'", and leaves the output untouched; the caller stops the game with it. Never throws,
// whatever the files hold. Member names are exact; unknown members are faults (typos).
class SceneContentLoader {
 public:
  // Minimum gap along z between the extents of any two maps (walls, volumes, wave sweep).
  static constexpr float kMapClearance = 10.0f;
  static constexpr int kMinMaps = 8;
  static constexpr int kMinClimbers = 3;
  static constexpr int kMaxClimbers = 5;

  // Reads <contentRoot>/scene/maps.json and <contentRoot>/levels/default_levels.json; the
  // tuning list must hold one entry per map. File names in messages start at the root's own
  // folder name ("content/scene/maps.json").
  static bool load(const std::filesystem::path& contentRoot, SceneContent& out, std::string& error);

  // The maps document alone (navigation and maps; `out.defaulData` is left as it is).
  static bool parseScene(std::string_view text, const std::string& fileName, SceneContent& out,
                         std::string& error);

  // The default tuning: a JSON array of `LevelData` objects with every member present.
  static bool parseDefaultLevels(std::string_view text, const std::string& fileName,
                                 std::vector<LevelData>& out, std::string& error);
};

}  // namespace content
