/*
 * Finds the game's content by deriving a short list of folders from the executable's path and the
 * working folder, then taking the first that holds scene/maps.json. executablePath() supplies the
 * path the other methods start from; when it is empty, only the working folder is tried.
 */
#include "app/ContentLocator.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A content folder is one that holds the scene description, not any folder named content.
bool looksLikeContent(const fs::path& dir) {
  // With an error code a missing or unreadable folder is simply "no" and find() goes on; without
  // one it would throw.
  std::error_code ec;
  return fs::is_regular_file(dir / "scene" / "maps.json", ec);
}

}  // namespace

std::vector<std::string> ContentLocator::candidates(const std::string& executable,
                                                    const std::string& workingDir) {
  std::vector<std::string> out;
  if (!executable.empty()) {
    // For /opt/t/bin/tiderun, bin is /opt/t/bin, so the list starts with
    // /opt/t/share/tiderunner/content and /opt/t/bin/content.
    fs::path bin = fs::path(executable).parent_path();
    out.push_back((bin.parent_path() / "share" / "tiderunner" / "content").lexically_normal());
    out.push_back((bin / "content").lexically_normal());
  }
  out.push_back((fs::path(workingDir) / "content").lexically_normal());
  return out;
}

// Only builds the path; whether the folder exists is not checked.
std::string ContentLocator::bakedNavigation(const std::string& executable) {
  if (executable.empty()) return {};
  const fs::path bin = fs::path(executable).parent_path();
  return (bin.parent_path() / "share" / "tiderunner" / "navmesh").lexically_normal().string();
}

std::optional<std::string> ContentLocator::find(const std::string& executable,
                                                const std::string& workingDir, std::string* why) {
  std::string looked;
  for (const std::string& dir : candidates(executable, workingDir)) {
    if (looksLikeContent(dir)) return dir;
    looked += (looked.empty() ? "" : ", ") + dir;
  }
  if (why) *why = "no content folder found (looked in " + looked + "); --content DIR names one";
  return std::nullopt;
}

std::string ContentLocator::executablePath(const char* argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && !self.empty()) return self.string();
  if (!argv0 || !*argv0) return {};
  fs::path p(argv0);
  // A bare name came from PATH: without /proc we cannot tell which folder.
  if (!p.has_parent_path()) return {};
  fs::path abs = fs::absolute(p, ec);
  return ec ? p.string() : abs.lexically_normal().string();
}
