#include "platform/desktop/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/physics/CharacterBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ShapeRenderer.h"
#include "platform/desktop/ShaderProgram.h"
#include "platform/desktop/TexturePainter.h"

namespace platform {

namespace {

// Lighting is worked out per vertex (faces of boxes are flat, so nothing is lost there) and the
// fragment stage only patterns and fogs: a software renderer spends most of a frame shading
// fragments. View depth is linear across a triangle, so fog read from it per fragment is exact.
const char* kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aM0;
layout(location = 3) in vec4 aM1;
layout(location = 4) in vec4 aM2;
layout(location = 5) in vec4 aM3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec2 aUv;
layout(location = 8) in vec4 aTexture;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform vec3 uCamera;
uniform vec3 uViewForward;
out vec4 vColor;
out float vDepth;
out vec3 vUv;
out vec3 vLocal;
flat out vec3 vHalf;  // one value per shape: nothing to interpolate
flat out float vPattern;
void main() {
  mat4 model = mat4(aM0, aM1, aM2, aM3);
  vec4 world = model * vec4(aPos, 1.0);
  vec3 n = normalize(mat3(model) * aNormal);
  float light = max(dot(n, -uLightDir), 0.0);
  float sky = 0.5 + 0.5 * n.y;
#ifdef TRANSLUCENT
  // Water is lit as a surface facing the light whichever of its faces is seen, from outside or
  // from within: a face turned down or away would otherwise read as a dark slab, not as water.
  if (aTexture.w > 4.5) {
    light = mix(0.75, 1.0, abs(n.y));
    sky = 0.85;
  }
#endif
  vColor = vec4(aColor.rgb * (0.35 + 0.25 * sky + 0.55 * light), aColor.a);
  vDepth = dot(world.xyz - uCamera, uViewForward);
  // Boxes: where on the box in world units, for edge lines of one width on every size.
  vec3 scale = vec3(length(aM0.xyz), length(aM1.xyz), length(aM2.xyz));
  vLocal = aPos * scale;
  vHalf = 0.5 * scale;
  vPattern = aTexture.w;
#if defined(PATTERN)
  // A surface pattern laid in world units over the face, so that it runs on across
  // neighbouring boxes: 32 pattern cells a unit, the climbable rows closer.
  vec3 an = abs(n);
  vec2 face = an.y > 0.5 ? world.xz : (an.x > 0.5 ? world.zy : world.xy);
  vUv = vec3(face * (PATTERN == 2 ? vec2(32.0, 80.0) : vec2(32.0)), 0.0);
#else
  vUv = vec3(aUv + aTexture.xy, aTexture.z);
#endif
  gl_Position = uViewProj * world;
}
)";

// One program for each look an opaque shape can have, so that each pays only for its own
// work: a software renderer runs every branch of a shader for every pixel, and a texture fetch
// costs it more than the arithmetic of a pattern. PATTERN 1 is the ground's tiles, 2 the
// climbable rows of planks, 3 stone, 4 mud; patterned boxes also get darker edges so that faces
// and steps read apart. TEXTURED shapes show their layer of the texture array (posters); shapes
// with neither are their lit colour. Patterns are filtered over the pixel's footprint (fwidth),
// so they fade to their average far away instead of shimmering.
const char* kFragment = R"(
in vec4 vColor;
in float vDepth;
in vec3 vUv;
in vec3 vLocal;
flat in vec3 vHalf;
flat in float vPattern;
uniform vec3 uFogColor;
uniform highp sampler2DArray uTextures;
out vec4 fragColor;

float hash(vec2 cell) {
  highp ivec2 c = ivec2(floor(cell));
  highp uint v = uint(c.x) * 73856093u ^ uint(c.y) * 19349663u;
  v = (v ^ (v >> 13u)) * 1274126177u;
  return float((v >> 8u) & 0xffffu) / 65535.0;
}

// Share of [x - f/2, x + f/2] inside the runs [k p, k p + w): a stripe of width w every p, box
// filtered over the pixel's width f.
float stripes(float x, float p, float w, float f) {
  f = max(f, 0.001);
  float a = x - 0.5 * f, b = x + 0.5 * f;
  float ia = floor(a / p) * w + min(a - floor(a / p) * p, w);
  float ib = floor(b / p) * w + min(b - floor(b / p) * p, w);
  return (ib - ia) / f;
}

// A noise's detail fades to its mean once a pixel covers more than a cell of it.
float fadeToMean(float n, float mean, float cell, vec2 f) {
  return mix(n, mean, clamp(max(f.x, f.y) / cell - 0.5, 0.0, 1.0));
}

void main() {
  float fog = clamp((vDepth - 50.0) / 230.0, 0.0, 0.9);
  vec3 color = vColor.rgb;
  float alpha = vColor.a;
#if defined(TRANSLUCENT)
  vec4 tex = texture(uTextures, vUv);
  color *= tex.rgb;
  // Water (5): foam along the top of the volume, whiter and more opaque towards the crest.
  float foam = step(4.5, vPattern) * smoothstep(0.45, 0.0, vHalf.y - vLocal.y);
  color = mix(color, vec3(0.95, 0.98, 1.0), 0.85 * foam);
  // The texture's alpha shapes translucent ones (the blob shadows' soft discs).
  alpha = mix(alpha, 0.95, foam) * tex.a;
#elif defined(TEXTURED)
  color *= texture(uTextures, vUv).rgb;
#elif defined(PATTERN)
  vec2 t = vUv.xy;
  vec2 f = fwidth(t);
  float k = 1.0;
  const float tau = 6.2831853;
#if PATTERN == 1
  // Tiles two units wide, one in two a shade darker, and a little grain.
  vec2 w = f / 64.0 + 0.001;
  vec2 p = t / 64.0;
  vec2 i = 2.0 * (abs(fract((p - 0.5 * w) * 0.5) - 0.5) - abs(fract((p + 0.5 * w) * 0.5) - 0.5)) / w;
  k = 1.0 - 0.07 * (0.5 - 0.5 * i.x * i.y);
  k *= 0.97 + 0.03 * fadeToMean(hash(t * 0.5), 0.5, 2.0, f);
#elif PATTERN == 2
  // Rows of planks with staggered joints: holds to climb by.
  float row = floor(t.y / 64.0);
  float groove = stripes(t.y, 64.0, 6.0, f.y);
  float joint = stripes(t.x + row * 64.0, 128.0, 4.0, f.x);
  k = mix(mix(1.0, 0.8, joint), 0.7, groove);
  k *= 0.95 + 0.05 * sin(tau * (t.x / 256.0 * 3.0 + 0.3 * sin(tau * t.y / 64.0)));
#elif PATTERN == 3
  // Stone: speckles in blocks.
  k = 0.9 + 0.1 * (0.6 * fadeToMean(hash(t / 8.0), 0.5, 8.0, f) + 0.4 * fadeToMean(hash(t), 0.5, 1.0, f));
#else
  // Mud: blotches and dark pits.
  vec2 q = t / vec2(256.0, 128.0);
  float n = sin(tau * q.x * 2.0) * sin(tau * q.y * 3.0) + 0.5 * sin(tau * (q.x * 5.0 + q.y * 2.0));
  k = (0.86 + 0.08 * n) * (1.0 - 0.2 * fadeToMean(step(0.93, hash(t / 6.0)), 0.07, 6.0, f));
#endif
  vec3 d = vHalf - abs(vLocal);
  // The smallest distance is to the face itself; the middle one is to its nearest edge.
  float middle = d.x + d.y + d.z - min(d.x, min(d.y, d.z)) - max(d.x, max(d.y, d.z));
  color *= k * mix(0.68, 1.0, smoothstep(0.03, 0.14, middle));
#endif
  fragColor = vec4(mix(color, uFogColor, fog), alpha);
}
)";

// The sky: a band from the horizon line to the top of the screen at the far plane, drawn after
// the opaque shapes so that only the pixels they left are filled; a plain blend from the
// horizon's colour (the fog's, which the clear colour below the line matches) to the zenith's.
const char* kSkyVertex = R"(
uniform float uHorizonY;
uniform vec3 uHorizon;
uniform vec3 uZenith;
out vec3 vColor;
void main() {
  vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
  float y = mix(uHorizonY, 1.0, corner.y);
  vColor = mix(uHorizon, uZenith, corner.y);
  gl_Position = vec4(corner.x * 2.0 - 1.0, y, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
in vec3 vColor;
out vec4 fragColor;
void main() {
  fragColor = vec4(vColor, 1.0);
}
)";

// A vertex: position, normal, texture coordinate.
struct V {
  glm::vec3 p, n;
  glm::vec2 uv;
};

// Triangles are wound so that (b - a) x (c - a) points out of the shape: faces turned away
// from the camera are culled, which halves what a closed shape costs to fill.
void pushTri(std::vector<float>& v, V a, V b, V c) {
  if (glm::dot(glm::cross(b.p - a.p, c.p - a.p), a.n + b.n + c.n) < 0) std::swap(b, c);
  for (const V& x : {a, b, c})
    v.insert(v.end(), {x.p.x, x.p.y, x.p.z, x.n.x, x.n.y, x.n.z, x.uv.x, x.uv.y});
}

// Each face carries the whole texture, its u along the face's first axis. The faces whose
// BoxFace bits are in `hidden` are left out.
std::vector<float> cube(std::uint8_t hidden) {
  std::vector<float> v;
  const glm::vec3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
  for (int face = 0; face < 6; ++face) {
    if (hidden & (1 << face)) continue;
    const glm::vec3 n = normals[face];
    glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    glm::vec3 w = glm::cross(n, u);
    glm::vec3 c = n * 0.5f;
    auto at = [&](float a, float b) { return V{c + u * a + w * b, n, {a + 0.5f, b + 0.5f}}; };
    pushTri(v, at(-0.5f, -0.5f), at(0.5f, -0.5f), at(0.5f, 0.5f));
    pushTri(v, at(-0.5f, -0.5f), at(0.5f, 0.5f), at(-0.5f, 0.5f));
  }
  return v;
}

// A sphere of radius 0.5, or a capsule of height 1 and width 1 when `capsule` is set. Coarse:
// the shapes are small on screen, and every triangle costs a software renderer its set-up.
std::vector<float> roundShape(bool capsule) {
  std::vector<float> v;
  const int rings = 8, segments = 12;
  const float pi = 3.14159265f;
  // A capsule is a sphere of radius 0.25 split at the equator into two caps 0.5 apart, then
  // widened to the unit box.
  const float half = capsule ? 0.25f : 0.0f, radius = capsule ? 0.25f : 0.5f;
  const glm::vec3 widen = capsule ? glm::vec3(2, 1, 2) : glm::vec3(1);
  auto point = [&](int ring, int seg, bool upperCap) {
    float theta = pi * static_cast<float>(ring) / rings;
    float phi = 2 * pi * static_cast<float>(seg) / segments;
    glm::vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
    glm::vec3 p = n * radius;
    p.y += upperCap ? half : -half;
    return V{p * widen,
             n,
             {static_cast<float>(seg) / segments, 1.0f - static_cast<float>(ring) / rings}};
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      // The band of a ring lies in one cap; at the equator a capsule adds its cylinder band.
      bool upper = r < rings / 2;
      V p00 = point(r, s, upper), p01 = point(r, s + 1, upper), p10 = point(r + 1, s, upper),
        p11 = point(r + 1, s + 1, upper);
      // The rows at the poles are fans: one of their two triangles would have no area.
      if (r < rings - 1) pushTri(v, p00, p10, p11);
      if (r > 0) pushTri(v, p00, p11, p01);
      if (capsule && r == rings / 2 - 1) {
        V q10 = point(r + 1, s, false), q11 = point(r + 1, s + 1, false);
        q10.n = p10.n;
        q11.n = p11.n;
        pushTri(v, p10, q10, q11);
        pushTri(v, p10, q11, p11);
      }
    }
  return v;
}

// Two-sided: a face for each side, so culling keeps the one facing the camera. Seen from its
// front (+z) a texture reads left to right, as on a poster.
std::vector<float> quad() {
  std::vector<float> v;
  const glm::vec3 n(0, 0, 1);
  auto front = [&](float x, float y) { return V{{x, y, 0}, n, {0.5f - x, y + 0.5f}}; };
  auto back = [&](float x, float y) { return V{{x, y, 0}, -n, {x + 0.5f, y + 0.5f}}; };
  pushTri(v, front(-0.5f, -0.5f), front(0.5f, 0.5f), front(0.5f, -0.5f));
  pushTri(v, front(-0.5f, -0.5f), front(-0.5f, 0.5f), front(0.5f, 0.5f));
  pushTri(v, back(-0.5f, -0.5f), back(0.5f, -0.5f), back(0.5f, 0.5f));
  pushTri(v, back(-0.5f, -0.5f), back(0.5f, 0.5f), back(-0.5f, 0.5f));
  return v;
}

constexpr int kTextureWidth = 256, kTextureHeight = 128, kTextureLayers = 16;

// How an opaque shape is shaded (the programs of the fragment shader): kPlain its lit colour,
// 1 to 4 a box's surface pattern by what it is, kTextured its main texture.
constexpr int kPlain = 0, kTextured = 5;

int patternOf(const std::string& tag) {
  if (tag == "Ground") return 1;
  if (tag == "Climbable") return 2;
  if (tag == "Obstacle") return 3;
  if (tag == "Mud") return 4;
  return kPlain;
}

// Drawn in this order, each front to back: the small near shapes and the walls first, so that
// the ground they stand on in front of is not shaded behind them, and mud before the ground
// under it.
constexpr int kLookOrder[] = {kPlain, kTextured, 2, 3, 4, 1};

// Layer 1 holds the blob shadow's soft disc; painted textures take the ones above.
constexpr int kBlobLayer = 1, kFirstPainted = kBlobLayer + 1;

// White, its alpha falling from the centre to nothing at the edge of the square.
std::vector<std::uint8_t> paintBlob() {
  const int w = kTextureWidth, h = kTextureHeight;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4, 255);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / w * 2 - 1;
      const float v = (static_cast<float>(y) + 0.5f) / h * 2 - 1;
      const float d = std::min(1.0f, std::sqrt(u * u + v * v));
      const float a = std::pow(1.0f - d, 1.4f);
      px[(static_cast<std::size_t>(y) * w + x) * 4 + 3] = static_cast<std::uint8_t>(a * 255.0f);
    }
  return px;
}

// Horizon (and fog) and zenith of the sky.
constexpr glm::vec3 kHorizon(0.72f, 0.86f, 0.97f), kZenith(0.28f, 0.56f, 0.92f);

}  // namespace

glm::vec3 SceneRenderer::horizonColor() {
  return kHorizon;
}

SceneRenderer::~SceneRenderer() {
  for (auto& m : meshes_) {
    if (m.vbo) gl_.DeleteBuffers(1, &m.vbo);
    if (m.vao) gl_.DeleteVertexArrays(1, &m.vao);
  }
  if (instanceVbo_) gl_.DeleteBuffers(1, &instanceVbo_);
  if (textures_) gl_.DeleteTextures(1, &textures_);
  for (GLuint p : programs_)
    if (p) gl_.DeleteProgram(p);
  if (translucentProgram_) gl_.DeleteProgram(translucentProgram_);
  if (skyProgram_) gl_.DeleteProgram(skyProgram_);
  if (skyVao_) gl_.DeleteVertexArrays(1, &skyVao_);
}

bool SceneRenderer::init(bool gles, std::string* error) {
  auto build = [&](const std::string& defines, std::string* why) -> GLuint {
    const std::string head = std::string(shaderHeader(gles)) + defines;
    return buildProgram(gl_, (head + kVertex).c_str(), (head + kFragment).c_str(), why);
  };
  for (int look = 0; look < kLooks; ++look) {
    std::string defines;
    if (look == kTextured) defines = "#define TEXTURED\n";
    if (look != kPlain && look != kTextured)
      defines = "#define PATTERN " + std::to_string(look) + "\n";
    programs_[look] = build(defines, error);
    if (!programs_[look]) return false;
  }
  translucentProgram_ = build("#define TRANSLUCENT\n", error);
  if (!translucentProgram_) return false;
  std::string skyVs = std::string(shaderHeader(gles)) + kSkyVertex;
  std::string skyFs = std::string(shaderHeader(gles)) + kSkyFragment;
  skyProgram_ = buildProgram(gl_, skyVs.c_str(), skyFs.c_str(), error);
  if (!skyProgram_) return false;
  uSkyHorizonY_ = gl_.GetUniformLocation(skyProgram_, "uHorizonY");
  uSkyHorizon_ = gl_.GetUniformLocation(skyProgram_, "uHorizon");
  uSkyZenith_ = gl_.GetUniformLocation(skyProgram_, "uZenith");
  gl_.GenVertexArrays(1, &skyVao_);
  gl_.GenBuffers(1, &instanceVbo_);
  meshes_.resize(kShapes);
  meshes_[static_cast<int>(engine::Shape::Box)] = makeMesh(cube(0));
  meshes_[static_cast<int>(engine::Shape::Capsule)] = makeMesh(roundShape(true));
  meshes_[static_cast<int>(engine::Shape::Sphere)] = makeMesh(roundShape(false));
  meshes_[static_cast<int>(engine::Shape::Quad)] = makeMesh(quad());
  for (auto& lists : opaque_) lists.resize(meshes_.size());

  // Painted textures share one array; layer 0 stays white for shapes without one.
  gl_.GenTextures(1, &textures_);
  gl_.BindTexture(GL_TEXTURE_2D_ARRAY, textures_);
  std::vector<std::uint8_t> white(
      static_cast<std::size_t>(kTextureWidth) * kTextureHeight * kTextureLayers * 4, 255);
  gl_.TexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, kTextureWidth, kTextureHeight, kTextureLayers, 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, white.data());
  // Mipmapped: water and posters seen at a slant or from afar would shimmer in stripes. One
  // level a pixel (not a blend of two): a software renderer pays for every fetch.
  gl_.TexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  gl_.TexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
  gl_.TexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
  layers_.assign(kTextureLayers, Layer{});
  layers_[0].key = "<white>";
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  layers_[kBlobLayer].key = "<blob>";
  const std::vector<std::uint8_t> blob = paintBlob();
  gl_.TexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, kBlobLayer, kTextureWidth, kTextureHeight, 1,
                    GL_RGBA, GL_UNSIGNED_BYTE, blob.data());
  gl_.GenerateMipmap(GL_TEXTURE_2D_ARRAY);
  for (GLuint p : {programs_[kTextured], translucentProgram_}) {
    gl_.UseProgram(p);
    gl_.Uniform1i(gl_.GetUniformLocation(p, "uTextures"), 0);
  }
  gl_.UseProgram(0);
  return true;
}

float SceneRenderer::layerFor(const engine::TextureArt& art) {
  auto it = layerOfKey_.find(art.key);
  if (it != layerOfKey_.end()) {
    layers_[static_cast<std::size_t>(it->second)].used = frame_;
    return static_cast<float>(it->second);
  }
  int pick = kFirstPainted;
  for (int i = kFirstPainted + 1; i < kTextureLayers; ++i)
    if (layers_[static_cast<std::size_t>(i)].used < layers_[static_cast<std::size_t>(pick)].used)
      pick = i;
  Layer& layer = layers_[static_cast<std::size_t>(pick)];
  if (!layer.key.empty()) layerOfKey_.erase(layer.key);
  layer = {art.key, frame_};
  layerOfKey_[art.key] = pick;
  std::vector<std::uint8_t> pixels =
      TexturePainter(&font_).paint(art, kTextureWidth, kTextureHeight);
  // Painted top row first; the texture's first row is its bottom (v = 0).
  std::vector<std::uint8_t> flipped(pixels.size());
  const std::size_t row = static_cast<std::size_t>(kTextureWidth) * 4;
  for (int y = 0; y < kTextureHeight; ++y)
    std::copy_n(
        pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)), row,
        flipped.begin() +
            static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(kTextureHeight - 1 - y)));
  gl_.BindTexture(GL_TEXTURE_2D_ARRAY, textures_);
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl_.TexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, pick, kTextureWidth, kTextureHeight, 1, GL_RGBA,
                    GL_UNSIGNED_BYTE, flipped.data());
  gl_.GenerateMipmap(GL_TEXTURE_2D_ARRAY);
  return static_cast<float>(pick);
}

int SceneRenderer::boxMesh(std::uint8_t hidden) {
  hidden &= 63;
  if (!hidden) return static_cast<int>(engine::Shape::Box);
  auto it = boxMeshOfHidden_.find(hidden);
  if (it != boxMeshOfHidden_.end()) return it->second;
  const int index = static_cast<int>(meshes_.size());
  meshes_.push_back(makeMesh(cube(hidden)));
  for (auto& lists : opaque_) lists.resize(meshes_.size());
  boxMeshOfHidden_[hidden] = index;
  return index;
}

SceneRenderer::Mesh SceneRenderer::makeMesh(const std::vector<float>& data) {
  Mesh m;
  m.vertices = static_cast<int>(data.size() / 8);
  gl_.GenVertexArrays(1, &m.vao);
  gl_.BindVertexArray(m.vao);
  gl_.GenBuffers(1, &m.vbo);
  gl_.BindBuffer(GL_ARRAY_BUFFER, m.vbo);
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
  gl_.EnableVertexAttribArray(0);
  gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
  gl_.EnableVertexAttribArray(1);
  gl_.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
  gl_.EnableVertexAttribArray(7);
  gl_.VertexAttribPointer(7, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                          reinterpret_cast<void*>(6 * sizeof(float)));
  gl_.BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // The instance: model matrix (four columns), colour, texture offset and layer.
  for (int i = 0; i < 6; ++i) {
    GLuint loc = static_cast<GLuint>(i < 5 ? 2 + i : 8);
    gl_.EnableVertexAttribArray(loc);
    gl_.VertexAttribPointer(
        loc, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
        reinterpret_cast<void*>(static_cast<std::size_t>(i) * 4 * sizeof(float)));
    gl_.VertexAttribDivisor(loc, 1);
  }
  gl_.BindVertexArray(0);
  return m;
}

void SceneRenderer::drawBatch(const Mesh& mesh, const std::vector<Instance>& items) {
  if (items.empty()) return;
  gl_.BindVertexArray(mesh.vao);
  gl_.BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(items.size() * sizeof(Instance)),
                 items.data(), GL_STREAM_DRAW);
  gl_.DrawArraysInstanced(GL_TRIANGLES, 0, mesh.vertices, static_cast<GLsizei>(items.size()));
  drawn_ += static_cast<int>(items.size());
}

void SceneRenderer::addBlobShadows(engine::World& world, const glm::vec3& cameraPosition) {
  // A soft dark disc on the ground under every character (and whatever asks for one), smaller
  // and fainter the higher it is, so that a jump's height reads: one flat quad with the blob
  // layer's round alpha.
  auto* physics = world.system<engine::PhysicsWorld>();
  if (!physics) return;
  auto add = [&](glm::vec3 feet, float radius) {
    float ground = 0;
    if (!physics->groundBelow(feet + glm::vec3(0, 0.05f, 0), 30.0f, ground)) return;
    const float rise = std::max(0.0f, feet.y - ground);
    const float k = std::clamp(1.0f - rise / 10.0f, 0.35f, 1.0f);
    const float size = radius * 6.0f * k;
    glm::mat4 model = glm::translate(glm::mat4(1.0f), {feet.x, ground + 0.03f, feet.z});
    model = glm::rotate(model, glm::radians(90.0f), {1, 0, 0});
    model = glm::scale(model, {size, size, 1});
    Instance inst{model, {0, 0, 0, 0.5f * k}, {0, 0, static_cast<float>(kBlobLayer), 0}};
    const glm::vec3 c(model[3]);
    translucent_.push_back({glm::dot(c - cameraPosition, c - cameraPosition),
                            static_cast<int>(engine::Shape::Quad), inst});
  };
  for (engine::CharacterBody* b : world.findObjectsOfType<engine::CharacterBody>())
    if (b->isActiveAndEnabled()) add(b->transform().position(), b->radius);
  for (engine::BlobShadow* b : world.findObjectsOfType<engine::BlobShadow>())
    if (b->isActiveAndEnabled()) add(b->transform().position(), b->radius);
}

void SceneRenderer::addShape(const engine::ShapeRenderer& s, const glm::vec3& cameraPosition) {
  glm::mat4 model = s.transform().localToWorldMatrix();
  model = glm::translate(model, s.center);
  // A quad is flat: a depth scale of 0 would flatten its normal to nothing (NaN lighting).
  glm::vec3 size = s.size;
  if (s.shape == engine::Shape::Quad) size.z = 1;
  model = glm::scale(model, size);
  glm::vec4 texture(0.0f);
  if (s.sharedMaterial)
    if (auto art = s.sharedMaterial->texture(engine::Material::kMainTex)) {
      const glm::vec2 offset = s.sharedMaterial->textureOffset(engine::Material::kMainTex);
      // Only the fraction matters to a repeating texture; keeping it small keeps precision.
      texture = {offset.x - std::floor(offset.x), offset.y - std::floor(offset.y), layerFor(*art),
                 0};
    }
  int look = texture.z > 0 ? kTextured : kPlain;
  if (s.shape == engine::Shape::Box) {
    if (look == kPlain) look = patternOf(s.gameObject().tag());
    // A translucent textured box is water: a wave's volume.
    if (texture.z > 0 && s.color.a < 0.999f) texture.w = 5;
  }
  Instance inst{model, s.color, texture};
  const int kind =
      s.shape == engine::Shape::Box ? boxMesh(s.hiddenFaces) : static_cast<int>(s.shape);
  glm::vec3 c(model[3]);
  if (s.color.a < 0.999f) {
    translucent_.push_back({glm::dot(c - cameraPosition, c - cameraPosition), kind, inst});
  } else {
    // Distance to the nearest point of the shape's bounds: long ground strips count as near.
    glm::vec3 half = 0.5f * (glm::abs(glm::vec3(model[0])) + glm::abs(glm::vec3(model[1])) +
                             glm::abs(glm::vec3(model[2])));
    glm::vec3 gap = glm::max(glm::abs(cameraPosition - c) - half, glm::vec3(0.0f));
    opaque_[look][static_cast<std::size_t>(kind)].push_back({glm::dot(gap, gap), kind, inst});
  }
}

void SceneRenderer::collectShapes(engine::World& world, const glm::vec3& cameraPosition) {
  for (auto& lists : opaque_)
    for (auto& list : lists) list.clear();
  translucent_.clear();
  for (engine::ShapeRenderer* s : world.findObjectsOfType<engine::ShapeRenderer>())
    if (s->isActiveAndEnabled()) addShape(*s, cameraPosition);
  addBlobShadows(world, cameraPosition);
}

void SceneRenderer::useProgram(GLuint program, const FrameView& f) {
  gl_.UseProgram(program);
  gl_.UniformMatrix4fv(gl_.GetUniformLocation(program, "uViewProj"), 1, GL_FALSE,
                       glm::value_ptr(f.viewProj));
  gl_.Uniform3fv(gl_.GetUniformLocation(program, "uLightDir"), 1, glm::value_ptr(f.light));
  gl_.Uniform3fv(gl_.GetUniformLocation(program, "uCamera"), 1, glm::value_ptr(f.camera));
  gl_.Uniform3fv(gl_.GetUniformLocation(program, "uFogColor"), 1, glm::value_ptr(f.fog));
  gl_.Uniform3fv(gl_.GetUniformLocation(program, "uViewForward"), 1, glm::value_ptr(f.forward));
}

void SceneRenderer::drawOpaque(const FrameView& f) {
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.BindTexture(GL_TEXTURE_2D_ARRAY, textures_);
  gl_.Enable(GL_DEPTH_TEST);
  gl_.Disable(GL_BLEND);
  // Outward faces wind counter-clockwise in the game's right-handed sense, which the
  // left-handed view turns clockwise on screen.
  gl_.FrontFace(GL_CW);
  gl_.Enable(GL_CULL_FACE);
  // Front to back within each look, so hidden fragments fail the depth test before they are
  // shaded.
  for (int look : kLookOrder) {
    bool used = false;
    for (std::size_t k = 0; k < opaque_[look].size(); ++k) {
      auto& list = opaque_[look][k];
      if (list.empty()) continue;
      if (!used) useProgram(programs_[look], f);
      used = true;
      std::sort(list.begin(), list.end(),
                [](const Keyed& a, const Keyed& b) { return a.depth < b.depth; });
      batch_.clear();
      for (const Keyed& e : list) batch_.push_back(e.inst);
      drawBatch(meshes_[k], batch_);
    }
  }
}

void SceneRenderer::drawSky(const FrameView& f) {
  // The sky where no shape stands: at the far plane, behind everything drawn.
  // Where the horizon crosses the screen: a point far ahead at the camera's height.
  glm::vec3 flat(f.forward.x, 0, f.forward.z);
  float horizonY = -1;
  if (glm::dot(flat, flat) > 1e-6f) {
    glm::vec4 h = f.viewProj * glm::vec4(f.camera + glm::normalize(flat) * 900.0f, 1.0f);
    if (h.w > 0) horizonY = std::clamp(h.y / h.w, -1.0f, 1.0f);
  }
  gl_.UseProgram(skyProgram_);
  gl_.Uniform1f(uSkyHorizonY_, horizonY);
  gl_.Uniform3fv(uSkyHorizon_, 1, glm::value_ptr(kHorizon));
  gl_.Uniform3fv(uSkyZenith_, 1, glm::value_ptr(kZenith));
  gl_.Disable(GL_CULL_FACE);
  gl_.DepthFunc(GL_LEQUAL);
  gl_.DepthMask(GL_FALSE);
  gl_.BindVertexArray(skyVao_);
  gl_.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  gl_.DepthMask(GL_TRUE);
  gl_.DepthFunc(GL_LESS);
}

void SceneRenderer::drawTranslucent(const FrameView& f) {
  useProgram(translucentProgram_, f);
  std::sort(translucent_.begin(), translucent_.end(),
            [](const Keyed& a, const Keyed& b) { return a.depth > b.depth; });
  // Translucent shapes show their far side through the near one.
  gl_.Disable(GL_CULL_FACE);
  gl_.Enable(GL_BLEND);
  gl_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl_.DepthMask(GL_FALSE);
  // Runs of the same mesh keep the back-to-front order while still batching.
  batch_.clear();
  int runMesh = -1;
  for (const Keyed& t : translucent_) {
    if (t.mesh != runMesh && !batch_.empty()) {
      drawBatch(meshes_[static_cast<std::size_t>(runMesh)], batch_);
      batch_.clear();
    }
    runMesh = t.mesh;
    batch_.push_back(t.inst);
  }
  if (!batch_.empty()) drawBatch(meshes_[static_cast<std::size_t>(runMesh)], batch_);
  gl_.DepthMask(GL_TRUE);
}

void SceneRenderer::render(engine::World& world, const glm::mat4& view, const glm::mat4& projection,
                           const glm::vec3& cameraPosition) {
  drawn_ = 0;
  ++frame_;
  collectShapes(world, cameraPosition);
  FrameView f;
  f.viewProj = projection * view;
  f.light = glm::normalize(glm::vec3(0.35f, -1.0f, 0.25f));
  f.fog = kHorizon;
  f.forward = glm::vec3(view[0][2], view[1][2], view[2][2]);
  f.camera = cameraPosition;
  drawOpaque(f);
  drawSky(f);
  drawTranslucent(f);
  gl_.BindVertexArray(0);
}

}  // namespace platform
