#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/physics/BoxShape.h"

namespace engine {

class CharacterTrigger;
class PhysicsWorld;

// A box for the character physics: solid (bodies stand on it and are stopped by it) or a
// trigger (part of the CharacterTrigger volume at or above its object). `center` and `size`
// are in the object's local frame; the world box follows the transform's position, yaw and
// scale (pitch and roll are ignored: boxes stay level). The surface tag is the object's tag
// ("Ground", "Mud"...). Registered with the world's PhysicsWorld (installed on first use)
// while the component is active and enabled.
//
// The fields and the pose are read again at the first physics step after the box is enabled,
// so a loader may set them after addComponent. Solid boxes are static from then on: call
// refresh() after moving one or changing its fields, or set `movable` to have its pose re-read
// every step. Trigger boxes are re-read every step (volumes may be animated and scaled).
class BoxCollider final : public Component {
 public:
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};  // full extents, local units. [Limit: >= 0]
  bool isTrigger = false;
  bool climbable = false;  // bodies moving into its sides grab it and climb
  bool movable = false;

  void onEnable() override;
  void onDisable() override;

  // Re-reads the pose and the fields above (takes effect at the next physics step).
  void refresh();
  const std::string& surfaceTag() const;
  // The world box as of the last physics step (a default box before the first one).
  BoxShape shape() const;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* physics_ = nullptr;
  int slot_ = -1;
};

}  // namespace engine
