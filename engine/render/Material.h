#pragma once

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Pixels a renderer draws itself from a description, so no image files are needed: a pattern
// (water, a portal's shimmering field), or a billboard poster with a headline and a tagline. `key`
// names the pixels: two descriptions with the same key draw the same, so a renderer may keep them
// by key.
struct TextureArt {
  enum class Kind { Water, Billboard, Portal };
  Kind kind = Kind::Water;
  std::string key;
  std::string headline, tagline;  // billboard texts
  // billboard: top of the gradient; water: deep; portal: the field between its bands
  glm::vec4 background{0.1f, 0.3f, 0.8f, 1};
  glm::vec4 accent{0.9f, 0.9f, 1, 1};  // billboard: bottom and shapes; water: crests; portal: bands
  glm::vec4 ink{1.0f};                 // billboard text
  int pattern = 0;                     // billboard layout variant
};

// What a surface is painted with: textures by property name ("_MainTex" the main one), each
// with its own offset and scale in texture widths. A texture without art draws plain white.
class Material {
 public:
  struct TextureSlot {
    std::shared_ptr<const TextureArt> art;
    glm::vec2 offset{0.0f};
    glm::vec2 scale{1.0f};
  };
  static inline const std::string kMainTex = "_MainTex";

  void setTexture(const std::string& name, std::shared_ptr<const TextureArt> art) {
    slots_[name].art = std::move(art);
  }
  std::shared_ptr<const TextureArt> texture(const std::string& name) const {
    auto it = slots_.find(name);
    return it == slots_.end() ? nullptr : it->second.art;
  }
  glm::vec2 textureOffset(const std::string& name) const {
    auto it = slots_.find(name);
    return it == slots_.end() ? glm::vec2(0.0f) : it->second.offset;
  }
  void setTextureOffset(const std::string& name, glm::vec2 offset) { slots_[name].offset = offset; }
  glm::vec2 textureScale(const std::string& name) const {
    auto it = slots_.find(name);
    return it == slots_.end() ? glm::vec2(1.0f) : it->second.scale;
  }
  void setTextureScale(const std::string& name, glm::vec2 scale) { slots_[name].scale = scale; }

 private:
  std::map<std::string, TextureSlot> slots_;
};

}  // namespace engine
