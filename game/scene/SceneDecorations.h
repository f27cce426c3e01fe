#pragma once

#include <filesystem>
#include <glm/glm.hpp>
#include <string>
#include <string_view>

namespace engine {
class World;
}

// What moves in the game scene for the eye alone, read from content/scene/decorations.json:
// the portals' spinning plates and the eggs turning on their stands (AutoRotateAxis), the waves'
// water scrolling (TextureMovement), the floating labels facing the camera (RotateText).
struct SceneDecorations {
  struct Spin {
    glm::vec3 axis{0, 1, 0};
    float speed = 90;  // degrees per second
  };
  Spin portal{{0, 1, 0}, 60};
  Spin egg{{0.2f, 1, 0}, 45};
  glm::vec2 waterSpeed{0.1f, 0};  // texture widths per second
  glm::vec3 waterDeep{0.1f, 0.35f, 0.75f}, waterCrest{0.85f, 0.95f, 1.0f};
  bool labelsFaceCamera = true;

  // {"portalSpin": {"axis": [x,y,z], "speed": s}, "eggSpin": {...}, "waterScroll": {"moveSpeed":
  // [u,v], "deep": [r,g,b], "crest": [r,g,b]}, "labelsFaceCamera": bool}, every member
  // required. False with "<file>: <entry>: <fault>" in `error`; `out` is then left as it was.
  static bool Parse(std::string_view text, const std::string& fileName, SceneDecorations& out,
                    std::string& error);
  static bool Load(const std::filesystem::path& contentRoot, SceneDecorations& out,
                   std::string& error);

  // Decorates the objects built so far (call as the game scene's last build step): portals
  // (tag "Portal") get a shimmering field, a gate of rounded posts and a coin turning over it, egg
  // spots (tag "EggSpot") turn their egg and its stand, wave volumes scroll water over their shape,
  // 3D labels face the camera.
  void Apply(engine::World& world) const;
};
