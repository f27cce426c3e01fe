#pragma once

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/GlApi.h"

namespace platform {

// Immediate 2D drawing in window pixels (origin top-left): solid rectangles and text from a
// TrueType font baked into one atlas. Collects quads; flush() draws them in call order.
class Canvas2D {
 public:
  explicit Canvas2D(const GlApi& gl) : gl_(gl) {}
  ~Canvas2D();
  Canvas2D(const Canvas2D&) = delete;
  Canvas2D& operator=(const Canvas2D&) = delete;

  bool init(bool gles, const std::string& fontPath, std::string* error);
  void begin(int width, int height);
  void rect(glm::vec2 min, glm::vec2 max, glm::vec4 color);
  // Draws text with its top-left at `pos`; `size` is the line height in pixels.
  void text(glm::vec2 pos, std::string_view s, float size, glm::vec4 color);
  // Width in pixels of `s` at line height `size`.
  float measure(std::string_view s, float size) const;
  // Line height the font was baked at: text drawn larger is magnified, and soft.
  float bakedSize() const { return bakedSize_; }
  void flush();

 private:
  struct Vertex {
    float x, y, u, v;
    float r, g, b, a;
  };
  struct Glyph {
    float x0, y0, x1, y1;  // atlas pixels
    float xoff, yoff, advance;
  };
  void quad(glm::vec2 a, glm::vec2 b, glm::vec2 uva, glm::vec2 uvb, glm::vec4 c);

  const GlApi& gl_;
  GLuint program_ = 0, vao_ = 0, vbo_ = 0, atlas_ = 0;
  GLint uScreen_ = -1, uAtlas_ = -1;
  std::vector<Vertex> vertices_;
  Glyph glyphs_[96] = {};
  float bakedSize_ = 48.0f;
  int atlasSize_ = 1024;
  glm::vec2 whiteUv_{0};
  int width_ = 1, height_ = 1;
};

}  // namespace platform
