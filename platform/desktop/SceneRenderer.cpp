#include "platform/desktop/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/ShapeRenderer.h"
#include "platform/desktop/ShaderProgram.h"

namespace platform {

namespace {

// Lighting is worked out per vertex (faces of boxes are flat, so nothing is lost there) and the
// fragment stage only fogs: a software renderer spends most of a frame shading fragments.
// View depth is linear across a triangle, so fog read from it per fragment is exact.
const char* kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aM0;
layout(location = 3) in vec4 aM1;
layout(location = 4) in vec4 aM2;
layout(location = 5) in vec4 aM3;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform vec3 uCamera;
uniform vec3 uViewForward;
out vec4 vColor;
out float vDepth;
void main() {
  mat4 model = mat4(aM0, aM1, aM2, aM3);
  vec4 world = model * vec4(aPos, 1.0);
  vec3 n = normalize(mat3(model) * aNormal);
  float diffuse = max(dot(n, -uLightDir), 0.0);
  float sky = 0.5 + 0.5 * n.y;
  vColor = vec4(aColor.rgb * (0.35 + 0.25 * sky + 0.55 * diffuse), aColor.a);
  vDepth = dot(world.xyz - uCamera, uViewForward);
  gl_Position = uViewProj * world;
}
)";

const char* kFragment = R"(
in vec4 vColor;
in float vDepth;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
  float fog = clamp((vDepth - 60.0) / 240.0, 0.0, 0.85);
  fragColor = vec4(mix(vColor.rgb, uFogColor, fog), vColor.a);
}
)";

// Triangles are wound so that (b - a) x (c - a) points out of the shape: faces turned away
// from the camera are culled, which halves what a closed shape costs to fill.
void pushTri(std::vector<float>& v, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 na,
             glm::vec3 nb, glm::vec3 nc) {
  if (glm::dot(glm::cross(b - a, c - a), na + nb + nc) < 0) {
    std::swap(b, c);
    std::swap(nb, nc);
  }
  for (auto [p, n] : {std::pair{a, na}, {b, nb}, {c, nc}})
    v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

void pushTri(std::vector<float>& v, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 n) {
  pushTri(v, a, b, c, n, n, n);
}

std::vector<float> cube() {
  std::vector<float> v;
  const glm::vec3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
  for (glm::vec3 n : normals) {
    glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    glm::vec3 w = glm::cross(n, u);
    glm::vec3 c = n * 0.5f;
    glm::vec3 p0 = c - u * 0.5f - w * 0.5f, p1 = c + u * 0.5f - w * 0.5f,
              p2 = c + u * 0.5f + w * 0.5f, p3 = c - u * 0.5f + w * 0.5f;
    pushTri(v, p0, p1, p2, n);
    pushTri(v, p0, p2, p3, n);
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
  auto point = [&](int ring, int seg, bool upperCap, glm::vec3& n) {
    float theta = pi * static_cast<float>(ring) / rings;
    float phi = 2 * pi * static_cast<float>(seg) / segments;
    n = {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
    glm::vec3 p = n * radius;
    p.y += upperCap ? half : -half;
    return p * widen;
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      // The band of a ring lies in one cap; at the equator a capsule adds its cylinder band.
      bool upper = r < rings / 2;
      glm::vec3 n00, n01, n10, n11;
      glm::vec3 p00 = point(r, s, upper, n00), p01 = point(r, s + 1, upper, n01),
                p10 = point(r + 1, s, upper, n10), p11 = point(r + 1, s + 1, upper, n11);
      // The rows at the poles are fans: one of their two triangles would have no area.
      if (r < rings - 1) pushTri(v, p00, p10, p11, n00, n10, n11);
      if (r > 0) pushTri(v, p00, p11, p01, n00, n11, n01);
      if (capsule && r == rings / 2 - 1) {
        glm::vec3 q10 = point(r + 1, s, false, n10), q11 = point(r + 1, s + 1, false, n11);
        pushTri(v, p10, q10, q11, n10, n10, n11);
        pushTri(v, p10, q11, p11, n10, n11, n11);
      }
    }
  return v;
}

// Two-sided: a face for each side, so culling keeps the one facing the camera.
std::vector<float> quad() {
  std::vector<float> v;
  glm::vec3 n(0, 0, -1);
  pushTri(v, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, n);
  pushTri(v, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, n);
  pushTri(v, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, -n);
  pushTri(v, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, -n);
  return v;
}

}  // namespace

SceneRenderer::~SceneRenderer() {
  for (auto& m : meshes_) {
    if (m.vbo) gl_.DeleteBuffers(1, &m.vbo);
    if (m.vao) gl_.DeleteVertexArrays(1, &m.vao);
  }
  if (instanceVbo_) gl_.DeleteBuffers(1, &instanceVbo_);
  if (program_) gl_.DeleteProgram(program_);
}

bool SceneRenderer::init(bool gles, std::string* error) {
  std::string vs = std::string(shaderHeader(gles)) + kVertex;
  std::string fs = std::string(shaderHeader(gles)) + kFragment;
  program_ = buildProgram(gl_, vs.c_str(), fs.c_str(), error);
  if (!program_) return false;
  uViewProj_ = gl_.GetUniformLocation(program_, "uViewProj");
  uLightDir_ = gl_.GetUniformLocation(program_, "uLightDir");
  uCamera_ = gl_.GetUniformLocation(program_, "uCamera");
  uFogColor_ = gl_.GetUniformLocation(program_, "uFogColor");
  uViewForward_ = gl_.GetUniformLocation(program_, "uViewForward");
  gl_.GenBuffers(1, &instanceVbo_);
  meshes_[static_cast<int>(engine::Shape::Box)] = makeMesh(cube());
  meshes_[static_cast<int>(engine::Shape::Capsule)] = makeMesh(roundShape(true));
  meshes_[static_cast<int>(engine::Shape::Sphere)] = makeMesh(roundShape(false));
  meshes_[static_cast<int>(engine::Shape::Quad)] = makeMesh(quad());
  return true;
}

SceneRenderer::Mesh SceneRenderer::makeMesh(const std::vector<float>& data) {
  Mesh m;
  m.vertices = static_cast<int>(data.size() / 6);
  gl_.GenVertexArrays(1, &m.vao);
  gl_.BindVertexArray(m.vao);
  gl_.GenBuffers(1, &m.vbo);
  gl_.BindBuffer(GL_ARRAY_BUFFER, m.vbo);
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
  gl_.EnableVertexAttribArray(0);
  gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  gl_.EnableVertexAttribArray(1);
  gl_.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
  gl_.BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  for (int i = 0; i < 5; ++i) {
    GLuint loc = static_cast<GLuint>(2 + i);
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

void SceneRenderer::render(engine::World& world, const glm::mat4& view, const glm::mat4& projection,
                           const glm::vec3& cameraPosition) {
  drawn_ = 0;
  for (auto& list : opaque_) list.clear();
  translucent_.clear();
  for (engine::ShapeRenderer* s : world.findObjectsOfType<engine::ShapeRenderer>()) {
    if (!s->isActiveAndEnabled()) continue;
    glm::mat4 model = s->transform().localToWorldMatrix();
    model = glm::translate(model, s->center);
    model = glm::scale(model, s->size);
    Instance inst{model, s->color};
    int kind = static_cast<int>(s->shape);
    glm::vec3 c(model[3]);
    if (s->color.a < 0.999f) {
      translucent_.push_back({glm::dot(c - cameraPosition, c - cameraPosition), kind, inst});
    } else {
      // Distance to the nearest point of the shape's bounds: long ground strips count as near.
      glm::vec3 half = 0.5f * (glm::abs(glm::vec3(model[0])) + glm::abs(glm::vec3(model[1])) +
                               glm::abs(glm::vec3(model[2])));
      glm::vec3 gap = glm::max(glm::abs(cameraPosition - c) - half, glm::vec3(0.0f));
      opaque_[kind].push_back({glm::dot(gap, gap), kind, inst});
    }
  }
  glm::mat4 viewProj = projection * view;
  glm::vec3 light = glm::normalize(glm::vec3(0.35f, -1.0f, 0.25f));
  glm::vec3 fog(0.62f, 0.80f, 0.95f);
  glm::vec3 forward(view[0][2], view[1][2], view[2][2]);
  gl_.UseProgram(program_);
  gl_.UniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
  gl_.Uniform3fv(uLightDir_, 1, glm::value_ptr(light));
  gl_.Uniform3fv(uCamera_, 1, glm::value_ptr(cameraPosition));
  gl_.Uniform3fv(uFogColor_, 1, glm::value_ptr(fog));
  gl_.Uniform3fv(uViewForward_, 1, glm::value_ptr(forward));
  gl_.Enable(GL_DEPTH_TEST);
  gl_.Disable(GL_BLEND);
  // Outward faces wind counter-clockwise in the game's right-handed sense, which the
  // left-handed view turns clockwise on screen.
  gl_.FrontFace(GL_CW);
  gl_.Enable(GL_CULL_FACE);
  // Front to back, so hidden fragments fail the depth test before they are shaded.
  for (int k = 0; k < 4; ++k) {
    auto& list = opaque_[k];
    std::sort(list.begin(), list.end(),
              [](const Keyed& a, const Keyed& b) { return a.depth < b.depth; });
    batch_.clear();
    for (const Keyed& e : list) batch_.push_back(e.inst);
    drawBatch(meshes_[k], batch_);
  }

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
      drawBatch(meshes_[runMesh], batch_);
      batch_.clear();
    }
    runMesh = t.mesh;
    batch_.push_back(t.inst);
  }
  if (!batch_.empty()) drawBatch(meshes_[runMesh], batch_);
  gl_.DepthMask(GL_TRUE);
  gl_.BindVertexArray(0);
}

}  // namespace platform
