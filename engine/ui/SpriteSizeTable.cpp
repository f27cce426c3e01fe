/*
 * Looks up sprite sizes by exact name, answering nullopt for unknown ones.
 */
#include "engine/ui/SpriteSizeTable.h"

namespace engine {

std::optional<glm::vec2> SpriteSizeTable::find(const std::string& sprite) const {
  auto it = sizes_.find(sprite);
  if (it == sizes_.end()) return std::nullopt;
  return it->second;
}

}  // namespace engine
