#pragma once

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/GlApi.h"

struct stbtt_fontinfo;

namespace platform {

// A filled shape drawn by its signed distance, so edges stay sharp at any size. Window pixels,
// y down. Corners, borders and soft edges are measured in pixels too.
struct Shape {
  enum class Kind { Box, Star, Triangle };
  Kind kind = Kind::Box;
  glm::vec2 center{0};
  glm::vec2 half{0};            // half width and height before rotation
  float rotation = 0;           // radians, clockwise on screen
  glm::vec4 radii{0};           // corner radii: top-left, top-right, bottom-right, bottom-left
  glm::vec4 top{1}, bottom{1};  // fill colour at the top and the bottom edge, blended between
  float border = 0;             // inner border width; 0 for none
  glm::vec4 borderColor{0};
  float soft = 0;       // edge blurred over this many pixels either side (drop shadows)
  float inner = 0.45f;  // star: inner radius as a share of the outer
};

// Outline and drop shadow of a text, in pixels at the size drawn.
struct TextStyle {
  float outline = 0;
  glm::vec4 outlineColor{0};
  glm::vec2 shadowOffset{0};
  glm::vec4 shadowColor{0};
  float shadowSoft = 0;
};

// Immediate 2D drawing in window pixels (origin top-left): solid rectangles, distance-field
// shapes, and text from a TrueType font baked once as a distance field (sharp at any size,
// with outlines). Collects quads; flush() draws them in call order.
class Canvas2D {
 public:
  explicit Canvas2D(const GlApi& gl) : gl_(gl) {}
  ~Canvas2D();
  Canvas2D(const Canvas2D&) = delete;
  Canvas2D& operator=(const Canvas2D&) = delete;

  bool init(bool gles, const std::string& fontPath, std::string* error);
  void begin(int width, int height);
  void rect(glm::vec2 min, glm::vec2 max, glm::vec4 color);
  void shape(const Shape& s);
  // Draws text with its top-left at `pos`; `size` is the line height in pixels.
  void text(glm::vec2 pos, std::string_view s, float size, glm::vec4 color,
            const TextStyle& style = {});
  // Width in pixels of `s` at line height `size`.
  float measure(std::string_view s, float size) const;
  // Line height the glyphs were baked at. A distance field stays sharp well above it.
  float bakedSize() const { return bakedSize_; }
  // Quads collected since begin() or the last flush.
  std::size_t pendingQuads() const { return vertices_.size() / 6; }
  void flush();

 private:
  struct Vertex {
    float x, y;            // window pixels
    float u, v;            // atlas (glyphs) or pixels from the shape's centre, unrotated
    float r, g, b, a;      // fill
    float hx, hy;          // shape half size
    float r0, r1, r2, r3;  // corner radii
    float kind, edge, soft, extra;
    float br, bg, bb, ba;  // border or outline colour
  };
  struct Glyph {
    float x0, y0, x1, y1;  // atlas pixels of the distance field
    float xoff, yoff, advance;
  };
  void glyphs(glm::vec2 pos, std::string_view s, float size, glm::vec4 color, float outline,
              glm::vec4 outlineColor, float soft);
  // The steps of init: the font file read and checked, the printable ASCII glyphs baked as
  // distance fields into `pixels` (false when they do not fit), the programs, the atlas
  // texture, the vertex layout.
  static bool readFont(const std::string& fontPath, std::vector<unsigned char>& font,
                       std::string* error);
  bool bakeGlyphs(const stbtt_fontinfo& info, std::vector<unsigned char>& pixels);
  bool buildPrograms(bool gles, std::string* error);
  void uploadAtlas(const std::vector<unsigned char>& pixels);
  void makeVertexLayout();

  const GlApi& gl_;
  // One program per kind of quad (glyphs, boxes, stars and triangles, solids): a software
  // renderer runs every branch of a shader for every pixel, so each pays only for its own.
  static constexpr int kPrograms = 4;
  GLuint programs_[kPrograms] = {};
  GLint uScreen_[kPrograms] = {-1, -1, -1, -1}, uAtlas_[kPrograms] = {-1, -1, -1, -1};
  GLuint vao_ = 0, vbo_ = 0, atlas_ = 0;
  std::vector<Vertex> vertices_;
  Glyph glyphs_[96] = {};
  float bakedSize_ = 48.0f;
  int atlasSize_ = 1024;
  int width_ = 1, height_ = 1;
};

}  // namespace platform
