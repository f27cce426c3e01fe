#include "platform/desktop/Canvas2D.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/desktop/FontFile.h"
#include "platform/desktop/ShaderProgram.h"

namespace platform {

namespace {

// Distance field: glyphs padded by this many baked pixels, the edge at 128, 16 steps a pixel.
constexpr int kPad = 8;
// The value falls to 128 - 8 * 16 = 0 exactly where the padding ends, so the field uses the whole
// margin.
constexpr float kEdge = 128.0f, kPerPixel = 16.0f;

// Travels as a float in each vertex and arrives as vParams.x, where the shader tells star from
// triangle by comparing with 2.5. Renumbering needs the shader changed too.
enum Kind { kGlyph = 0, kBox = 1, kStar = 2, kTriangle = 3, kSolid = 4 };

// Pixels become clip coordinates with y flipped: on an 800 by 600 screen, (0, 0) maps to (-1, 1)
// and (400, 300) to the centre.
const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aHalf;
layout(location = 4) in vec4 aRadii;
layout(location = 5) in vec4 aParams;
layout(location = 6) in vec4 aEdge;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vHalf;
out vec4 vRadii;
out vec4 vParams;
out vec4 vEdge;
void main() {
  vUv = aUv;
  vColor = aColor;
  vHalf = aHalf;
  vRadii = aRadii;
  vParams = aParams;
  vEdge = aEdge;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Distances after Inigo Quilez's 2D distance functions; p in pixels, y down.
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vHalf;
in vec4 vRadii;
in vec4 vParams;
in vec4 vEdge;
uniform sampler2D uAtlas;
out vec4 fragColor;

float roundBox(vec2 p, vec2 b, vec4 r) {
  float k = p.x < 0.0 ? (p.y < 0.0 ? r.x : r.w) : (p.y < 0.0 ? r.y : r.z);
  vec2 q = abs(p) - b + k;
  return min(max(q.x, q.y), 0.0) + length(max(q, 0.0)) - k;
}

float star5(vec2 p, float r, float rf) {
  const vec2 k1 = vec2(0.809016994375, -0.587785252292);
  const vec2 k2 = vec2(-k1.x, k1.y);
  p.y = -p.y;
  p.x = abs(p.x);
  p -= 2.0 * max(dot(k1, p), 0.0) * k1;
  p -= 2.0 * max(dot(k2, p), 0.0) * k2;
  p.x = abs(p.x);
  p.y -= r;
  vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
  float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
  return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}

// Apex at the top of the box, base along its bottom.
float triangle(vec2 p, vec2 b) {
  vec2 q = vec2(b.x, 2.0 * b.y);
  p.y += b.y;
  p.x = abs(p.x);
  vec2 a = p - q * clamp(dot(p, q) / dot(q, q), 0.0, 1.0);
  vec2 c = p - q * vec2(clamp(p.x / q.x, 0.0, 1.0), 1.0);
  vec2 d = min(vec2(dot(a, a), -(p.x * q.y - p.y * q.x)), vec2(dot(c, c), -(p.y - q.y)));
  return -sqrt(d.x) * sign(d.y);
}

void main() {
#if defined(SOLID)
  fragColor = vColor;
#elif defined(GLYPH)
  float d = texture(uAtlas, vUv).r;
  float w = max(fwidth(d) * 0.6, 0.004);
  float a = smoothstep(0.5 - w - vParams.z, 0.5 + w, d);
  float o = vParams.y;
  if (o <= 0.0) {
    fragColor = vec4(vColor.rgb, vColor.a * a);
  } else {
    float oa = smoothstep(0.5 - o - w, 0.5 - o + w, d);
    fragColor = vec4(mix(vEdge.rgb, vColor.rgb, a), mix(vEdge.a * oa, vColor.a, a));
  }
#else
  vec2 p = vUv;
#if defined(BOX)
  float d = roundBox(p, vHalf, vRadii);
#else
  float d = vParams.x < 2.5 ? star5(p, min(vHalf.x, vHalf.y), vParams.w) : triangle(p, vHalf);
#endif
  float aa = max(fwidth(d), 0.001);
  float soft = vParams.z;
  float cover = soft > 0.0 ? 1.0 - smoothstep(-soft, soft, d) : clamp(0.5 - d / aa, 0.0, 1.0);
  vec4 c = vColor;
  if (vParams.y > 0.0) c = mix(c, vEdge, clamp(0.5 + (d + vParams.y) / aa, 0.0, 1.0));
  fragColor = vec4(c.rgb, c.a * cover);
#endif
}
)";

}  // namespace

// init can stop halfway, so each name is tested before deletion. The GL context must still be
// current here.
Canvas2D::~Canvas2D() {
  if (vbo_) gl_.DeleteBuffers(1, &vbo_);
  if (vao_) gl_.DeleteVertexArrays(1, &vao_);
  if (atlas_) gl_.DeleteTextures(1, &atlas_);
  for (GLuint p : programs_)
    if (p) gl_.DeleteProgram(p);
}

bool Canvas2D::init(bool gles, const std::string& fontPath, std::string* error) {
  std::vector<unsigned char> font;
  if (!readFont(fontPath, font, error)) return false;
  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, font.data(), stbtt_GetFontOffsetForIndex(font.data(), 0))) {
    if (error) *error = "cannot bake font " + fontPath;
    return false;
  }
  std::vector<unsigned char> pixels(static_cast<std::size_t>(atlasSize_ * atlasSize_), 0);
  if (!bakeGlyphs(info, pixels)) {
    if (error) *error = "cannot bake font " + fontPath + ": glyphs do not fit";
    return false;
  }
  if (!buildPrograms(gles, error)) return false;
  uploadAtlas(pixels);
  makeVertexLayout();
  return true;
}

bool Canvas2D::readFont(const std::string& fontPath, std::vector<unsigned char>& font,
                        std::string* error) {
  std::ifstream in(fontPath, std::ios::binary);
  font.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (font.empty()) {
    if (error) *error = "cannot read font " + fontPath;
    return false;
  }
  std::string why;
  if (!FontFile::check(font.data(), font.size(), &why)) {
    if (error) *error = "cannot use font " + fontPath + ": " + why;
    return false;
  }
  return true;
}

bool Canvas2D::bakeGlyphs(const stbtt_fontinfo& info, std::vector<unsigned char>& pixels) {
  const float scale = stbtt_ScaleForPixelHeight(&info, bakedSize_);
  // Shelves, one pixel apart so that filtering never reaches a neighbour.
  int penX = 1, penY = 1, shelf = 0;
  for (int i = 0; i < 96; ++i) {
    const int cp = 32 + i;
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, cp, &advance, &bearing);
    Glyph& g = glyphs_[i];
    g = {};
    g.advance = static_cast<float>(advance) * scale;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf = stbtt_GetCodepointSDF(
        &info, scale, cp, kPad, static_cast<unsigned char>(kEdge), kPerPixel, &w, &h, &xoff, &yoff);
    if (!sdf) continue;  // a space
    if (penX + w + 1 > atlasSize_) {
      penX = 1;
      penY += shelf + 1;
      shelf = 0;
    }
    if (penY + h + 1 > atlasSize_) {
      stbtt_FreeSDF(sdf, nullptr);
      return false;
    }
    for (int y = 0; y < h; ++y)
      std::copy_n(sdf + y * w, w, pixels.begin() + (penY + y) * atlasSize_ + penX);
    stbtt_FreeSDF(sdf, nullptr);
    g.x0 = static_cast<float>(penX);
    g.y0 = static_cast<float>(penY);
    g.x1 = static_cast<float>(penX + w);
    g.y1 = static_cast<float>(penY + h);
    g.xoff = static_cast<float>(xoff);
    g.yoff = static_cast<float>(yoff);
    penX += w + 1;
    shelf = std::max(shelf, h);
  }
  return true;
}

bool Canvas2D::buildPrograms(bool gles, std::string* error) {
  std::string vs = std::string(shaderHeader(gles)) + kVertex;
  const char* defines[kPrograms] = {"#define GLYPH\n", "#define BOX\n", "#define SHAPE\n",
                                    "#define SOLID\n"};
  for (int k = 0; k < kPrograms; ++k) {
    std::string fs = std::string(shaderHeader(gles)) + defines[k] + kFragment;
    programs_[k] = buildProgram(gl_, vs.c_str(), fs.c_str(), error);
    if (!programs_[k]) return false;
    uScreen_[k] = gl_.GetUniformLocation(programs_[k], "uScreen");
    uAtlas_[k] = gl_.GetUniformLocation(programs_[k], "uAtlas");
  }
  return true;
}

void Canvas2D::uploadAtlas(const std::vector<unsigned char>& pixels) {
  gl_.GenTextures(1, &atlas_);
  gl_.BindTexture(GL_TEXTURE_2D, atlas_);
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlasSize_, atlasSize_, 0, GL_RED, GL_UNSIGNED_BYTE,
                 pixels.data());
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void Canvas2D::makeVertexLayout() {
  gl_.GenVertexArrays(1, &vao_);
  gl_.BindVertexArray(vao_);
  gl_.GenBuffers(1, &vbo_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
  const int sizes[] = {2, 2, 4, 2, 4, 4, 4};
  std::size_t offset = 0;
  for (GLuint k = 0; k < 7; ++k) {
    gl_.EnableVertexAttribArray(k);
    gl_.VertexAttribPointer(k, sizes[k], GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            reinterpret_cast<void*>(offset * sizeof(float)));
    offset += static_cast<std::size_t>(sizes[k]);
  }
  gl_.BindVertexArray(0);
}

void Canvas2D::begin(int width, int height) {
  // The vertex shader divides by the screen size, so a minimised window's 0 becomes 1.
  width_ = width > 0 ? width : 1;
  height_ = height > 0 ? height : 1;
  vertices_.clear();
}

// A plain fill without edge smoothing; the shape attributes stay 0 because the solid program reads
// only the colour.
void Canvas2D::rect(glm::vec2 min, glm::vec2 max, glm::vec4 c) {
  if (c.a <= 0.0f) return;
  auto v = [&](float x, float y) {
    return Vertex{x, y, 0, 0, c.r, c.g, c.b, c.a, 0, 0, 0, 0, 0, 0, kSolid, 0, 0, 0, 0, 0, 0, 0};
  };
  // Two triangles, six vertices. flush steps through the list in sixes, so every quad must have
  // this layout.
  vertices_.insert(vertices_.end(), {v(min.x, min.y), v(max.x, min.y), v(max.x, max.y),
                                     v(min.x, min.y), v(max.x, max.y), v(min.x, max.y)});
}

// Queues a rounded box, star or triangle, whose outline the shader finds from the distance to its
// edge. A border lies inside that edge, and a soft value fades the cover over that distance on
// both sides of it.
void Canvas2D::shape(const Shape& s) {
  if (s.half.x <= 0 || s.half.y <= 0) return;
  // Skipped only when both gradient ends and the border are invisible; a clear fill with a visible
  // border is still drawn.
  if (s.top.a <= 0 && s.bottom.a <= 0 && (s.border <= 0 || s.borderColor.a <= 0)) return;
  // Room outside the shape for the fade and the smoothed edge: soft 4 widens the quad by 5.5
  // pixels on each side.
  const float pad = s.soft + 1.5f;
  const float kind = s.kind == Shape::Kind::Star       ? kStar
                     : s.kind == Shape::Kind::Triangle ? kTriangle
                                                       : kBox;
  // Corners no larger than the shorter half side.
  const float most = std::min(s.half.x, s.half.y);
  // Order is top left, top right, bottom right, bottom left. With half sides 50 and 10, a radius
  // of 30 becomes 10.
  const glm::vec4 radii = glm::clamp(s.radii, glm::vec4(0), glm::vec4(most));
  const float c = std::cos(s.rotation), sn = std::sin(s.rotation);
  // Only the position is rotated; the local lx, ly go to the shader, so distances and the gradient
  // turn with the shape. With half height 10, ly = -10 takes the top colour and ly = 0 an even
  // mix; the clamp covers the padding.
  auto v = [&](float lx, float ly) {
    const float t = std::clamp((ly + s.half.y) / (2 * s.half.y), 0.0f, 1.0f);
    const glm::vec4 f = s.top + (s.bottom - s.top) * t;
    const float x = s.center.x + lx * c - ly * sn, y = s.center.y + lx * sn + ly * c;
    return Vertex{x,
                  y,
                  lx,
                  ly,
                  f.r,
                  f.g,
                  f.b,
                  f.a,
                  s.half.x,
                  s.half.y,
                  radii.x,
                  radii.y,
                  radii.z,
                  radii.w,
                  kind,
                  s.border,
                  s.soft,
                  s.inner,
                  s.borderColor.r,
                  s.borderColor.g,
                  s.borderColor.b,
                  s.borderColor.a};
  };
  const float hx = s.half.x + pad, hy = s.half.y + pad;
  vertices_.insert(vertices_.end(),
                   {v(-hx, -hy), v(hx, -hy), v(hx, hy), v(-hx, -hy), v(hx, hy), v(-hx, hy)});
}

// Sums the advances exactly as glyphs does, without kerning, so measured and drawn widths agree.
// Text is read byte by byte: a two-byte UTF-8 character counts as two question marks.
float Canvas2D::measure(std::string_view s, float size) const {
  float scale = size / bakedSize_;
  float w = 0;
  for (unsigned char ch : s) {
    if (ch < 32 || ch >= 128) ch = '?';
    w += glyphs_[ch - 32].advance * scale;
  }
  return w;
}

void Canvas2D::text(glm::vec2 pos, std::string_view s, float size, glm::vec4 color,
                    const TextStyle& style) {
  if (color.a <= 0.0f || size <= 0.0f) return;
  // Distance-field units for a width in pixels at this size.
  const float unit = bakedSize_ / size * kPerPixel / 255.0f;
  if (style.shadowColor.a > 0 && style.shadowOffset != glm::vec2(0)) {
    glm::vec4 shade = style.shadowColor;
    // Scaled by the text's own opacity so that both fade together.
    shade.a *= color.a;
    // The outline width is added to the softness, so the shadow spreads further under outlined
    // text.
    glyphs(pos + style.shadowOffset, s, size, shade, 0, {},
           (style.outline + style.shadowSoft) * unit);
  }
  glm::vec4 edge = style.outlineColor;
  edge.a *= color.a;
  // The outline cannot reach past the field's padding.
  const float outline = std::min(style.outline * unit, (kPad - 1) * kPerPixel / 255.0f);
  // The cap is 7 * 16 / 255, about 0.44, which keeps the outline's threshold of 0.5 minus its
  // width above 0, where the field ends.
  glyphs(pos, s, size, color, style.outlineColor.a > 0 ? outline : 0.0f, edge, 0);
}

// Appends one textured quad a character, with pos at the top left of the line. The outline and
// soft values are in field units, already converted by text.
void Canvas2D::glyphs(glm::vec2 pos, std::string_view s, float size, glm::vec4 c, float outline,
                      glm::vec4 e, float soft) {
  const float scale = size / bakedSize_;
  float x = pos.x;
  // The baseline sits at four fifths of the size: 16 pixels below pos.y for size 20. Glyph offsets
  // are measured from it, negative upwards.
  const float baseline = pos.y + size * 0.8f;
  const float inv = 1.0f / static_cast<float>(atlasSize_);
  for (unsigned char ch : s) {
    if (ch < 32 || ch >= 128) ch = '?';
    const Glyph& g = glyphs_[ch - 32];
    // Glyphs without a picture, such as the space, add no quad but still advance x below.
    if (g.x1 > g.x0) {
      glm::vec2 a(x + g.xoff * scale, baseline + g.yoff * scale);
      glm::vec2 b = a + glm::vec2(g.x1 - g.x0, g.y1 - g.y0) * scale;
      glm::vec2 ua = glm::vec2(g.x0, g.y0) * inv, ub = glm::vec2(g.x1, g.y1) * inv;
      auto v = [&](float px, float py, float u, float w) {
        return Vertex{px, py, u, w,      c.r,     c.g,  c.b, c.a, 0,   0,   0,
                      0,  0,  0, kGlyph, outline, soft, 0,   e.r, e.g, e.b, e.a};
      };
      vertices_.insert(vertices_.end(),
                       {v(a.x, a.y, ua.x, ua.y), v(b.x, a.y, ub.x, ua.y), v(b.x, b.y, ub.x, ub.y),
                        v(a.x, a.y, ua.x, ua.y), v(b.x, b.y, ub.x, ub.y), v(a.x, b.y, ua.x, ub.y)});
    }
    x += g.advance * scale;
  }
}

// Draws what has been queued since begin or the last flush, then empties the list, so it can be
// called several times a frame. It leaves blending on and the depth test off, which later 3D
// drawing has to set for itself.
void Canvas2D::flush() {
  if (vertices_.empty()) return;
  // Quads have no depth of their own; whatever is queued later covers what came before.
  gl_.Disable(GL_DEPTH_TEST);
  gl_.Enable(GL_BLEND);
  gl_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  float screen[2] = {static_cast<float>(width_), static_cast<float>(height_)};
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.BindTexture(GL_TEXTURE_2D, atlas_);
  gl_.BindVertexArray(vao_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The whole list is uploaded once, and the runs below draw slices of it.
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
  // Star and triangle share program 2. Adding 0.5 rounds the float kind to the nearest integer
  // before the comparison.
  auto programOf = [](float kind) {
    const int k = static_cast<int>(kind + 0.5f);
    return k == kGlyph ? 0 : k == kBox ? 1 : k == kSolid ? 3 : 2;
  };
  // Runs of quads drawn by the same program, in call order.
  int current = -1;
  // Box, box, glyph, box makes three draw calls: grouping all the boxes would save one but change
  // what covers what.
  for (std::size_t start = 0; start < vertices_.size();) {
    const int program = programOf(vertices_[start].kind);
    std::size_t end = start + 6;
    while (end < vertices_.size() && programOf(vertices_[end].kind) == program) end += 6;
    if (program != current) {
      gl_.UseProgram(programs_[program]);
      // Uniforms belong to a program, so the screen size is set again after each switch.
      gl_.Uniform2fv(uScreen_[program], 1, screen);
      gl_.Uniform1i(uAtlas_[program], 0);
      current = program;
    }
    gl_.DrawArrays(GL_TRIANGLES, static_cast<GLint>(start), static_cast<GLsizei>(end - start));
    start = end;
  }
  gl_.BindVertexArray(0);
  vertices_.clear();
}

}  // namespace platform
