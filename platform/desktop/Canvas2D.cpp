#include "platform/desktop/Canvas2D.h"

#include <stb/stb_truetype.h>

#include <fstream>
#include <iterator>

#include "platform/desktop/FontFile.h"
#include "platform/desktop/ShaderProgram.h"

namespace platform {

namespace {
const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
  fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
}
)";
}  // namespace

Canvas2D::~Canvas2D() {
  if (vbo_) gl_.DeleteBuffers(1, &vbo_);
  if (vao_) gl_.DeleteVertexArrays(1, &vao_);
  if (atlas_) gl_.DeleteTextures(1, &atlas_);
  if (program_) gl_.DeleteProgram(program_);
}

bool Canvas2D::init(bool gles, const std::string& fontPath, std::string* error) {
  std::ifstream in(fontPath, std::ios::binary);
  std::vector<unsigned char> font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (font.empty()) {
    if (error) *error = "cannot read font " + fontPath;
    return false;
  }
  std::string why;
  if (!FontFile::check(font.data(), font.size(), &why)) {
    if (error) *error = "cannot use font " + fontPath + ": " + why;
    return false;
  }
  std::vector<unsigned char> pixels(static_cast<std::size_t>(atlasSize_ * atlasSize_), 0);
  stbtt_bakedchar baked[96];
  int rows = stbtt_BakeFontBitmap(font.data(), 0, bakedSize_, pixels.data(), atlasSize_, atlasSize_, 32, 96, baked);
  if (rows == 0) {
    if (error) *error = "cannot bake font " + fontPath;
    return false;
  }
  for (int i = 0; i < 96; ++i)
    glyphs_[i] = {static_cast<float>(baked[i].x0), static_cast<float>(baked[i].y0), static_cast<float>(baked[i].x1),
                  static_cast<float>(baked[i].y1), baked[i].xoff, baked[i].yoff, baked[i].xadvance};
  // A white corner for solid rectangles.
  for (int y = atlasSize_ - 4; y < atlasSize_; ++y)
    for (int x = atlasSize_ - 4; x < atlasSize_; ++x) pixels[static_cast<std::size_t>(y * atlasSize_ + x)] = 255;
  whiteUv_ = glm::vec2((atlasSize_ - 2.0f) / atlasSize_);

  std::string vs = std::string(shaderHeader(gles)) + kVertex;
  std::string fs = std::string(shaderHeader(gles)) + kFragment;
  program_ = buildProgram(gl_, vs.c_str(), fs.c_str(), error);
  if (!program_) return false;
  uScreen_ = gl_.GetUniformLocation(program_, "uScreen");
  uAtlas_ = gl_.GetUniformLocation(program_, "uAtlas");

  gl_.GenTextures(1, &atlas_);
  gl_.BindTexture(GL_TEXTURE_2D, atlas_);
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlasSize_, atlasSize_, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  gl_.GenVertexArrays(1, &vao_);
  gl_.BindVertexArray(vao_);
  gl_.GenBuffers(1, &vbo_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
  gl_.EnableVertexAttribArray(0);
  gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
  gl_.EnableVertexAttribArray(1);
  gl_.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(2 * sizeof(float)));
  gl_.EnableVertexAttribArray(2);
  gl_.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(4 * sizeof(float)));
  gl_.BindVertexArray(0);
  return true;
}

void Canvas2D::begin(int width, int height) {
  width_ = width > 0 ? width : 1;
  height_ = height > 0 ? height : 1;
  vertices_.clear();
}

void Canvas2D::quad(glm::vec2 a, glm::vec2 b, glm::vec2 uva, glm::vec2 uvb, glm::vec4 c) {
  Vertex v00{a.x, a.y, uva.x, uva.y, c.r, c.g, c.b, c.a}, v10{b.x, a.y, uvb.x, uva.y, c.r, c.g, c.b, c.a},
      v11{b.x, b.y, uvb.x, uvb.y, c.r, c.g, c.b, c.a}, v01{a.x, b.y, uva.x, uvb.y, c.r, c.g, c.b, c.a};
  vertices_.insert(vertices_.end(), {v00, v10, v11, v00, v11, v01});
}

void Canvas2D::rect(glm::vec2 min, glm::vec2 max, glm::vec4 color) {
  if (color.a <= 0.0f) return;
  quad(min, max, whiteUv_, whiteUv_, color);
}

float Canvas2D::measure(std::string_view s, float size) const {
  float scale = size / bakedSize_;
  float w = 0;
  for (unsigned char ch : s) {
    if (ch < 32 || ch >= 128) ch = '?';
    w += glyphs_[ch - 32].advance * scale;
  }
  return w;
}

void Canvas2D::text(glm::vec2 pos, std::string_view s, float size, glm::vec4 color) {
  if (color.a <= 0.0f) return;
  float scale = size / bakedSize_;
  float x = pos.x;
  float baseline = pos.y + size * 0.8f;
  const float inv = 1.0f / static_cast<float>(atlasSize_);
  for (unsigned char ch : s) {
    if (ch < 32 || ch >= 128) ch = '?';
    const Glyph& g = glyphs_[ch - 32];
    glm::vec2 a(x + g.xoff * scale, baseline + g.yoff * scale);
    glm::vec2 b = a + glm::vec2(g.x1 - g.x0, g.y1 - g.y0) * scale;
    if (ch != ' ') quad(a, b, glm::vec2(g.x0, g.y0) * inv, glm::vec2(g.x1, g.y1) * inv, color);
    x += g.advance * scale;
  }
}

void Canvas2D::flush() {
  if (vertices_.empty()) return;
  gl_.Disable(GL_DEPTH_TEST);
  gl_.Enable(GL_BLEND);
  gl_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl_.UseProgram(program_);
  float screen[2] = {static_cast<float>(width_), static_cast<float>(height_)};
  gl_.Uniform2fv(uScreen_, 1, screen);
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.BindTexture(GL_TEXTURE_2D, atlas_);
  gl_.Uniform1i(uAtlas_, 0);
  gl_.BindVertexArray(vao_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
  gl_.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  gl_.BindVertexArray(0);
  vertices_.clear();
}

}  // namespace platform
