#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <unordered_map>

namespace engine {

// Pixel sizes of sprites by name, for Image::setNativeSize. Registered as a world service by
// whoever loads the sprites.
class SpriteSizeTable {
 public:
  void set(const std::string& sprite, glm::vec2 size) { sizes_[sprite] = size; }
  std::optional<glm::vec2> find(const std::string& sprite) const;

 private:
  std::unordered_map<std::string, glm::vec2> sizes_;
};

}  // namespace engine
