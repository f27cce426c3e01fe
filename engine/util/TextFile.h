#pragma once

#include <filesystem>
#include <string>

namespace engine {

// Reads a whole file as text into `out` (an empty file gives ""); false (and `out` untouched)
// when it cannot be opened or read, a directory included.
bool readTextFile(const std::filesystem::path& path, std::string& out);

}  // namespace engine
