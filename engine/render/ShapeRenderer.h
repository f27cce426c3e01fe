#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

enum class Shape { Box, Capsule, Sphere, Quad };

// A face of a box, by the local axis its outside faces: bits of ShapeRenderer::hiddenFaces.
enum BoxFace : std::uint8_t {
  kFacePosX = 1,
  kFaceNegX = 2,
  kFacePosY = 4,
  kFaceNegY = 8,
  kFacePosZ = 16,
  kFaceNegZ = 32
};

// What a renderer draws for an object: a primitive of `size` (local units, before the
// object's scale) centred at `center` in the object's frame, in one colour. An alpha below 1
// draws translucent, after the opaque shapes. Disable the component to hide the shape.
// With a material, its main texture is drawn over each face (tinted by `color`), shifted by
// the texture's offset.
class ShapeRenderer : public Component {
 public:
  ShapeRenderer() = default;
  ShapeRenderer(Shape s, glm::vec3 sz, glm::vec4 c) : shape(s), size(sz), color(c) {}

  Shape shape = Shape::Box;
  glm::vec3 size{1.0f};
  glm::vec3 center{0.0f};
  glm::vec4 color{1.0f};
  bool castShadow = true;
  // Faces of a box left undrawn (BoxFace bits). Two translucent boxes side by side read as one
  // body only without the faces where they meet: drawn, those show as a line between them.
  std::uint8_t hiddenFaces = 0;

  // The material as set, possibly shared with other renderers; null: plain colour.
  std::shared_ptr<Material> sharedMaterial;
  // This renderer's own material: the first call copies the shared one (or makes an empty
  // one), so changing it leaves the other renderers alone.
  Material& material() {
    if (!ownMaterial_) {
      sharedMaterial = sharedMaterial ? std::make_shared<Material>(*sharedMaterial)
                                      : std::make_shared<Material>();
      ownMaterial_ = true;
    }
    return *sharedMaterial;
  }

 private:
  bool ownMaterial_ = false;
};

// A soft round shadow on the ground under the object, `radius` wide at rest, smaller and
// fainter the higher the object is (characters' bodies get one without it).
class BlobShadow : public Component {
 public:
  float radius = 0.5f;
};

// Text standing in the 3D scene (signs, floating labels): `height` is the world height of one
// line; the text faces along the object's forward axis.
class TextMesh : public Component {
 public:
  std::string text;
  float height = 1.0f;
  glm::vec4 color{1.0f};
  bool faceCamera = false;
  // An icon of the UI skin drawn after the text, a line high ("play_ad" where walking in
  // shows an ad); empty for none.
  std::string icon;
};

}  // namespace engine
