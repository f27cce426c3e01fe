#pragma once

#include <filesystem>
#include <string>

namespace engine {

// Reads a whole file as text into `out`; false (and `out` untouched) when it cannot be opened
// or read.
bool readTextFile(const std::filesystem::path& path, std::string& out);

}  // namespace engine
