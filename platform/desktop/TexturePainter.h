#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/render/Material.h"

namespace platform {

// Paints a texture's pixels from its description (engine::TextureArt): RGBA, `width` x
// `height`, rows from the top. Water and a portal's field tile seamlessly left to right; a
// billboard is a poster with its headline and tagline set in the font given (TrueType bytes,
// already checked; none: the poster is drawn without its texts).
class TexturePainter {
 public:
  explicit TexturePainter(const std::vector<unsigned char>* font = nullptr) : font_(font) {}
  std::vector<std::uint8_t> paint(const engine::TextureArt& art, int width, int height) const;

 private:
  void water(const engine::TextureArt& art, std::vector<std::uint8_t>& px, int w, int h) const;
  void billboard(const engine::TextureArt& art, std::vector<std::uint8_t>& px, int w, int h) const;
  void portal(const engine::TextureArt& art, std::vector<std::uint8_t>& px, int w, int h) const;
  // Sets `text` centred on (cx, cy) at most `maxWidth` wide, `size` pixels high or smaller.
  void text(std::vector<std::uint8_t>& px, int w, int h, const std::string& text, float cx,
            float cy, float size, float maxWidth, glm::vec4 color) const;

  const std::vector<unsigned char>* font_;
};

}  // namespace platform
