// The scene decorations of the default content, in the running game: the first map's portals
// stand in a gate with a shimmering field and turn their coin, its egg turns, its wave's water
// scrolls and its floating labels face the camera.

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/render/ShapeRenderer.h"
#include "game/gameplay/LevelControl.h"
#include "game/gameplay/Wave.h"
#include "game/services/AutoRotateAxis.h"
#include "game/services/RotateText.h"
#include "game/services/TextureMovement.h"
#include "tests/app/ReadyGameApp.h"

namespace {

// Angle of the rotation between two orientations, 0 to 180 degrees and without a sign.
float degreesBetween(const glm::quat& a, const glm::quat& b) {
  // The dot product of unit quaternions is the cosine of half the angle: 0.7071 gives 2 * 45 = 90
  // degrees. The absolute value is needed because q and -q are the same rotation, and the cap at 1
  // because rounding can push the product just above it, where acos returns NaN.
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

// The walk starts at the transform itself, so the root counts as being under itself.
bool under(const engine::Transform& t, const engine::Transform& root) {
  for (const engine::Transform* p = &t; p; p = p->parent())
    if (p == &root) return true;
  return false;
}

class SceneDecorationsInGame : public ReadyGameApp {};

TEST_F(SceneDecorationsInGame, TheFirstMapsPortalsAndEggTurnItsWaterScrollsAndLabelsFaceTheCamera) {
  Start();
  const engine::Transform& map = Levels::Instance->GetLevel(0)->transform();

  struct Turning {
    AutoRotateAxis* spin;
    glm::quat before;
  };
  std::vector<Turning> portals, eggs;
  for (AutoRotateAxis* r : world().findObjectsOfType<AutoRotateAxis>()) {
    if (!under(r->transform(), map)) continue;
    const engine::Transform* holder = r->transform().parent();
    ASSERT_NE(holder, nullptr);
    const std::string& tag = holder->gameObject().tag();
    if (tag == "Portal") portals.push_back({r, r->transform().rotation()});
    if (tag == "EggSpot" && r->gameObject().name().ends_with(" Egg"))
      eggs.push_back({r, r->transform().rotation()});
  }
  EXPECT_EQ(portals.size(), 2u) << "the end portal and the next map's";
  for (const Turning& t : portals) {
    engine::GameObject& portal = t.spin->transform().parent()->gameObject();
    SCOPED_TRACE(portal.name());
    auto* field = portal.getComponent<engine::ShapeRenderer>();
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->sharedMaterial, nullptr);
    auto art = field->sharedMaterial->texture(engine::Material::kMainTex);
    ASSERT_TRUE(art);
    EXPECT_EQ(art->kind, engine::TextureArt::Kind::Portal) << "a shimmering field";
    EXPECT_NE(portal.getComponent<TextureMovement>(), nullptr) << "its bands move";
    int posts = 0, beams = 0;
    for (engine::Transform* c : portal.transform().children()) {
      posts += c->gameObject().name() == "PortalPost";
      beams += c->gameObject().name() == "PortalBeam";
    }
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(beams, 1);
  }
  ASSERT_EQ(eggs.size(), 1u);

  std::vector<std::pair<TextureMovement*, glm::vec2>> water;
  for (Wave* wave : world().findObjectsOfType<Wave>(true)) {
    if (!under(wave->transform(), map)) continue;
    auto* scroll = wave->gameObject().getComponent<TextureMovement>();
    ASSERT_NE(scroll, nullptr) << wave->gameObject().name();
    ASSERT_NE(scroll->material, nullptr);
    EXPECT_TRUE(scroll->material->texture(engine::Material::kMainTex)) << "water to scroll";
    water.emplace_back(scroll, scroll->material->textureOffset(engine::Material::kMainTex));
  }
  ASSERT_FALSE(water.empty());

  Seconds(1.5);
  for (const Turning& t : portals)
    EXPECT_NEAR(degreesBetween(t.spin->transform().rotation(), t.before), 1.5f * t.spin->speed, 3)
        << t.spin->transform().parent()->gameObject().name();
  for (const Turning& t : eggs) {
    EXPECT_GT(t.spin->speed, 0);
    EXPECT_NEAR(degreesBetween(t.spin->transform().rotation(), t.before), 1.5f * t.spin->speed, 3);
  }
  for (const auto& [scroll, before] : water) {
    const glm::vec2 moved = scroll->material->textureOffset(engine::Material::kMainTex) - before;
    EXPECT_NEAR(moved.x, 1.5f * scroll->moveSpeed.x, 0.02f);
    EXPECT_NEAR(moved.y, 1.5f * scroll->moveSpeed.y, 0.02f);
  }

  auto* camera = world().findObjectOfType<engine::Camera>();
  ASSERT_NE(camera, nullptr);
  int labels = 0;
  for (engine::TextMesh* text : world().findObjectsOfType<engine::TextMesh>()) {
    if (!under(text->transform(), map)) continue;
    ++labels;
    auto* rotate = text->gameObject().getComponent<RotateText>();
    ASSERT_NE(rotate, nullptr) << text->gameObject().name();
    EXPECT_EQ(rotate->cam, &camera->transform());
    EXPECT_LT(degreesBetween(text->transform().rotation(), camera->transform().rotation()), 0.1f)
        << text->gameObject().name();
  }
  EXPECT_GE(labels, 3) << "the cup signs, the portal's sign and the pad's count";
}

}  // namespace
