#include "engine/util/TextFile.h"

#include <fstream>

namespace engine {

bool readTextFile(const std::filesystem::path& path, std::string& out) {
  // A folder is no text, though some file systems (Node's, under WebAssembly) read it as empty.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // Read in blocks rather than through rdbuf(): a failed read (a directory opens but cannot be
  // read) then shows on `in` instead of passing for an empty file.
  std::string text;
  char block[16384];
  while (in.read(block, sizeof block) || in.gcount() > 0)
    text.append(block, static_cast<std::size_t>(in.gcount()));
  if (in.bad()) return false;
  out = std::move(text);
  return true;
}

}  // namespace engine
