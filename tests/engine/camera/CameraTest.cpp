#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/core/World.h"

using engine::Camera;

TEST(Camera, ProjectsWorldPointsOntoTheViewport) {
  engine::World world;
  auto& o = world.createObject("Main Camera");
  o.transform().setPosition({0, 1, 0});
  o.transform().setEulerAngles({0, -90, 0});  // looking along world -x: +z is then on the right
  auto& cam = o.addComponent<Camera>();
  const float aspect = 16.0f / 9.0f;

  struct Case {
    glm::vec3 world;
    const char* where;
    int dx, dy;  // -1 left/below the centre, 0 on it, +1 right/above
    float depth;
  };
  const Case cases[] = {
      {{-10, 1, 0}, "ahead", 0, 0, 10},  {{-10, 1, 2}, "right", 1, 0, 10},
      {{-10, 1, -2}, "left", -1, 0, 10}, {{-10, 3, 0}, "above", 0, 1, 10},
      {{-5, -1, 0}, "below", 0, -1, 5},
  };
  for (const Case& c : cases) {
    glm::vec3 v = cam.worldToViewport(c.world, aspect);
    auto side = [](float x) { return x > 0.5f + 1e-4f ? 1 : (x < 0.5f - 1e-4f ? -1 : 0); };
    EXPECT_EQ(side(v.x), c.dx) << c.where;
    EXPECT_EQ(side(v.y), c.dy) << c.where;
    EXPECT_NEAR(v.z, c.depth, 1e-4f) << c.where;
  }
  EXPECT_LT(cam.worldToViewport({10, 1, 0}, aspect).z, 0.0f);  // behind

  // The top edge of the vertical field of view lands on the top of the viewport.
  cam.setFieldOfView(90);
  EXPECT_NEAR(cam.worldToViewport({-10, 11, 0}, aspect).y, 1.0f, 1e-4f);
}

TEST(Camera, ClipPlanesMapToTheEndsOfTheDepthRange) {
  engine::World world;
  auto& cam = world.createObject("c").addComponent<Camera>();
  cam.setClipPlanes(0.5f, 200.0f);
  glm::mat4 p = cam.projectionMatrix(1.0f);
  glm::vec4 nearPoint = p * glm::vec4(0, 0, 0.5f, 1);
  glm::vec4 farPoint = p * glm::vec4(0, 0, 200.0f, 1);
  EXPECT_NEAR(nearPoint.z / nearPoint.w, -1.0f, 1e-4f);
  EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-4f);

  cam.setClipPlanes(-1.0f, -5.0f);  // nonsense is made usable, never inverted
  EXPECT_GT(cam.nearClip(), 0.0f);
  EXPECT_GT(cam.farClip(), cam.nearClip());
  cam.setFieldOfView(500);
  EXPECT_LE(cam.fieldOfView(), 179.0f);
}
