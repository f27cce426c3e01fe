#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "platform/desktop/GlApi.h"

namespace engine {
class ShapeRenderer;
}

namespace platform {

// Draws the 3D scene: every active ShapeRenderer as a lit primitive, opaque shapes first (a
// program for each look: plain, a box's surface pattern by its tag, textured), then translucent
// ones back to front. One instanced draw per primitive kind and look. A shape whose
// material has a main texture shows it (painted here from its description, kept in a layer of
// one texture array) shifted by the texture's offset.
class SceneRenderer {
 public:
  explicit SceneRenderer(const GlApi& gl) : gl_(gl) {}
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool init(bool gles, std::string* error);
  // TrueType bytes for the texts on painted textures (billboards); without them none are set.
  void setFont(std::vector<unsigned char> font) { font_ = std::move(font); }
  void render(engine::World& world, const glm::mat4& view, const glm::mat4& projection,
              const glm::vec3& cameraPosition);
  // The colour of the sky at the horizon and of the fog: frames are cleared with it.
  static glm::vec3 horizonColor();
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
    glm::vec4 texture;  // offset x, offset y, array layer (0: plain white), 5 for water
  };
  struct Keyed {
    float depth;  // squared distance from the camera
    int mesh;
    Instance inst;
  };
  Mesh makeMesh(const std::vector<float>& positionsNormalsAndUvs);
  // The mesh of a box without the faces in `hidden` (BoxFace bits), made the first time asked.
  int boxMesh(std::uint8_t hidden);
  // The array layer holding `art`'s pixels, painting it into the least recently used layer
  // when it is not there yet.
  float layerFor(const engine::TextureArt& art);
  void drawBatch(const Mesh& mesh, const std::vector<Instance>& items);
  void addBlobShadows(engine::World& world, const glm::vec3& cameraPosition);
  // What every pass of a frame draws with.
  struct FrameView {
    glm::mat4 viewProj;
    glm::vec3 light, fog, forward, camera;
  };
  // The frame's passes, in the order render runs them: collect, opaque, sky, translucent.
  // Sorts the active shapes into the opaque lists (by look and mesh) and the translucent one.
  void collectShapes(engine::World& world, const glm::vec3& cameraPosition);
  void addShape(const engine::ShapeRenderer& shape, const glm::vec3& cameraPosition);
  void useProgram(GLuint program, const FrameView& f);
  void drawOpaque(const FrameView& f);
  void drawSky(const FrameView& f);
  void drawTranslucent(const FrameView& f);

  const GlApi& gl_;
  // Opaque shapes: their lit colour, the four surface patterns, a main texture.
  static constexpr int kLooks = 6;
  GLuint programs_[kLooks] = {};
  GLuint translucentProgram_ = 0;
  GLuint instanceVbo_ = 0;
  GLuint skyProgram_ = 0, skyVao_ = 0;
  GLint uSkyHorizonY_ = -1, uSkyHorizon_ = -1, uSkyZenith_ = -1;
  // One mesh per engine::Shape, then boxes with faces left out as they are asked for.
  static constexpr int kShapes = 4;
  std::vector<Mesh> meshes_;
  std::unordered_map<std::uint8_t, int> boxMeshOfHidden_;
  int drawn_ = 0;
  GLuint textures_ = 0;
  std::vector<unsigned char> font_;
  struct Layer {
    std::string key;
    long long used = -1;
  };
  std::vector<Layer> layers_;  // layer 0 is white, the next ones the patterns: never reused
  std::unordered_map<std::string, int> layerOfKey_;
  long long frame_ = 0;
  // Kept between frames so a frame does not allocate.
  std::vector<std::vector<Keyed>> opaque_[kLooks];  // by look, then by mesh
  std::vector<Keyed> translucent_;
  std::vector<Instance> batch_;
};

}  // namespace platform
