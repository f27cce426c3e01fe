#pragma once

#include <optional>
#include <string>
#include <vector>

// Where tiderun's content folder is, when the command line does not say.
class ContentLocator {
 public:
  // The folders tried, in order, for an executable at `executable` run from `workingDir`: the
  // installed layout beside it (<prefix>/bin/tiderun -> <prefix>/share/tiderunner/content, which
  // the build tree mirrors), a content folder beside it, then ./content.
  static std::vector<std::string> candidates(const std::string& executable,
                                             const std::string& workingDir);
  // The first candidate holding the scene description; nullopt with every place looked at in
  // `why` (one line) when none does.
  static std::optional<std::string> find(const std::string& executable,
                                         const std::string& workingDir, std::string* why);
  // Where the baked navigation meshes are for an executable at `executable`: beside the
  // content of the installed layout (<prefix>/share/tiderunner/navmesh, mirrored by the build).
  static std::string bakedNavigation(const std::string& executable);
  // This process's executable (from /proc/self/exe, else `argv0`), absolute where it can be.
  static std::string executablePath(const char* argv0);
};
