#include "game/services/TextureMovement.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/ShapeRenderer.h"

void TextureMovement::onEnable() {
  // Without one set, the renderer on this object.
  if (!meshRenderer) meshRenderer = gameObject().getComponent<engine::ShapeRenderer>();
  // The renderer's own instance, so that others sharing the material keep still.
  if (meshRenderer) material = &meshRenderer->material();
}

void TextureMovement::update() {
  if (!material) return;
  const glm::vec2 offset = material->textureOffset(engine::Material::kMainTex);
  material->setTextureOffset(engine::Material::kMainTex,
                             offset + moveSpeed * static_cast<float>(world().time().deltaTime));
}
