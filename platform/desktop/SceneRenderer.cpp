#include "platform/desktop/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/ShapeRenderer.h"
#include "platform/desktop/ShaderProgram.h"

namespace platform {

namespace {

const char* kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aM0;
layout(location = 3) in vec4 aM1;
layout(location = 4) in vec4 aM2;
layout(location = 5) in vec4 aM3;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
void main() {
  mat4 model = mat4(aM0, aM1, aM2, aM3);
  vec4 world = model * vec4(aPos, 1.0);
  vWorld = world.xyz;
  vNormal = normalize(mat3(model) * aNormal);
  vColor = aColor;
  gl_Position = uViewProj * world;
}
)";

const char* kFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
uniform vec3 uLightDir;
uniform vec3 uCamera;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, -uLightDir), 0.0);
  float sky = 0.5 + 0.5 * n.y;
  vec3 lit = vColor.rgb * (0.35 + 0.25 * sky + 0.55 * diffuse);
  float dist = length(vWorld - uCamera);
  float fog = clamp((dist - 60.0) / 240.0, 0.0, 0.85);
  fragColor = vec4(mix(lit, uFogColor, fog), vColor.a);
}
)";

void pushTri(std::vector<float>& v, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 n) {
  for (glm::vec3 p : {a, b, c}) v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

std::vector<float> cube() {
  std::vector<float> v;
  const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (glm::vec3 n : normals) {
    glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    glm::vec3 w = glm::cross(n, u);
    glm::vec3 c = n * 0.5f;
    glm::vec3 p0 = c - u * 0.5f - w * 0.5f, p1 = c + u * 0.5f - w * 0.5f, p2 = c + u * 0.5f + w * 0.5f,
              p3 = c - u * 0.5f + w * 0.5f;
    pushTri(v, p0, p1, p2, n);
    pushTri(v, p0, p2, p3, n);
  }
  return v;
}

// A sphere of radius 0.5, or a capsule of height 1 and radius 0.5 when `capsule` is set.
std::vector<float> roundShape(bool capsule) {
  std::vector<float> v;
  const int rings = 12, segments = 16;
  const float pi = 3.14159265f;
  float half = capsule ? 0.25f : 0.0f;  // cylinder half-length (capsule scaled so total height is 1)
  float radius = capsule ? 0.25f : 0.5f;
  auto point = [&](int ring, int seg, glm::vec3& n) {
    float theta = pi * static_cast<float>(ring) / rings;
    float phi = 2 * pi * static_cast<float>(seg) / segments;
    n = {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
    glm::vec3 p = n * radius;
    p.y += (ring <= rings / 2 ? half : -half);
    return p;
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      glm::vec3 n00, n01, n10, n11;
      glm::vec3 p00 = point(r, s, n00), p01 = point(r, s + 1, n01), p10 = point(r + 1, s, n10),
                p11 = point(r + 1, s + 1, n11);
      for (auto [p, n] : {std::pair{p00, n00}, {p10, n10}, {p11, n11}, {p00, n00}, {p11, n11}, {p01, n01}})
        v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
  if (capsule) {
    // Scale to the unit box: width 1 across, height 1 tall.
    for (std::size_t i = 0; i < v.size(); i += 6) {
      v[i] *= 2.0f;
      v[i + 2] *= 2.0f;
      v[i + 1] *= 1.0f;
    }
  }
  return v;
}

std::vector<float> quad() {
  std::vector<float> v;
  glm::vec3 n(0, 0, -1);
  pushTri(v, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, n);
  pushTri(v, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, n);
  // Back face so the quad shows from both sides.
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
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  gl_.EnableVertexAttribArray(0);
  gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  gl_.EnableVertexAttribArray(1);
  gl_.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  gl_.BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  for (int i = 0; i < 5; ++i) {
    GLuint loc = static_cast<GLuint>(2 + i);
    gl_.EnableVertexAttribArray(loc);
    gl_.VertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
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
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(items.size() * sizeof(Instance)), items.data(),
                 GL_STREAM_DRAW);
  gl_.DrawArraysInstanced(GL_TRIANGLES, 0, mesh.vertices, static_cast<GLsizei>(items.size()));
  drawn_ += static_cast<int>(items.size());
}

void SceneRenderer::render(engine::World& world, const glm::mat4& view, const glm::mat4& projection,
                           const glm::vec3& cameraPosition) {
  drawn_ = 0;
  std::vector<Instance> opaque[4];
  struct Translucent {
    float depth;
    int mesh;
    Instance inst;
  };
  std::vector<Translucent> translucent;
  for (engine::ShapeRenderer* s : world.findObjectsOfType<engine::ShapeRenderer>()) {
    if (!s->isActiveAndEnabled()) continue;
    glm::mat4 model = s->transform().localToWorldMatrix();
    model = glm::translate(model, s->center);
    model = glm::scale(model, s->size);
    Instance inst{model, s->color};
    int kind = static_cast<int>(s->shape);
    if (s->color.a < 0.999f) {
      glm::vec3 c(model[3]);
      translucent.push_back({glm::dot(c - cameraPosition, c - cameraPosition), kind, inst});
    } else {
      opaque[kind].push_back(inst);
    }
  }
  glm::mat4 viewProj = projection * view;
  glm::vec3 light = glm::normalize(glm::vec3(0.35f, -1.0f, 0.25f));
  glm::vec3 fog(0.62f, 0.80f, 0.95f);
  gl_.UseProgram(program_);
  gl_.UniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
  gl_.Uniform3fv(uLightDir_, 1, glm::value_ptr(light));
  gl_.Uniform3fv(uCamera_, 1, glm::value_ptr(cameraPosition));
  gl_.Uniform3fv(uFogColor_, 1, glm::value_ptr(fog));
  gl_.Enable(GL_DEPTH_TEST);
  gl_.Disable(GL_BLEND);
  for (int k = 0; k < 4; ++k) drawBatch(meshes_[k], opaque[k]);

  std::sort(translucent.begin(), translucent.end(),
            [](const Translucent& a, const Translucent& b) { return a.depth > b.depth; });
  gl_.Enable(GL_BLEND);
  gl_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl_.DepthMask(GL_FALSE);
  // Runs of the same mesh keep the back-to-front order while still batching.
  std::vector<Instance> run;
  int runMesh = -1;
  for (auto& t : translucent) {
    if (t.mesh != runMesh && !run.empty()) {
      drawBatch(meshes_[runMesh], run);
      run.clear();
    }
    runMesh = t.mesh;
    run.push_back(t.inst);
  }
  if (!run.empty()) drawBatch(meshes_[runMesh], run);
  gl_.DepthMask(GL_TRUE);
  gl_.BindVertexArray(0);
}

}  // namespace platform
