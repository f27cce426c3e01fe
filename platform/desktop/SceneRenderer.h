#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "platform/desktop/GlApi.h"

namespace platform {

// Draws the 3D scene: every active ShapeRenderer as a lit primitive, opaque shapes first, then
// translucent ones back to front. One instanced draw per primitive kind and pass.
class SceneRenderer {
 public:
  explicit SceneRenderer(const GlApi& gl) : gl_(gl) {}
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool init(bool gles, std::string* error);
  void render(engine::World& world, const glm::mat4& view, const glm::mat4& projection,
              const glm::vec3& cameraPosition);
  // Shapes drawn by the last render call (for tests and frame statistics).
  int drawnShapes() const { return drawn_; }

 private:
  struct Mesh {
    GLuint vao = 0, vbo = 0;
    int vertices = 0;
  };
  struct Instance {
    glm::mat4 model;
    glm::vec4 color;
  };
  struct Keyed {
    float depth;  // squared distance from the camera
    int mesh;
    Instance inst;
  };
  Mesh makeMesh(const std::vector<float>& positionsAndNormals);
  void drawBatch(const Mesh& mesh, const std::vector<Instance>& items);

  const GlApi& gl_;
  GLuint program_ = 0;
  GLuint instanceVbo_ = 0;
  GLint uViewProj_ = -1, uLightDir_ = -1, uCamera_ = -1, uFogColor_ = -1, uViewForward_ = -1;
  Mesh meshes_[4];
  int drawn_ = 0;
  // Kept between frames so a frame does not allocate.
  std::vector<Keyed> opaque_[4], translucent_;
  std::vector<Instance> batch_;
};

}  // namespace platform
