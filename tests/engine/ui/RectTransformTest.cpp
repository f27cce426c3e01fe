#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/SpriteSizeTable.h"
#include "tests/engine/ui/UiFixture.h"

using engine::RectTransform;
using engine::UiRect;

namespace {

void expectRect(const UiRect& r, glm::vec2 min, glm::vec2 max) {
  EXPECT_NEAR(r.min.x, min.x, 1e-3);
  EXPECT_NEAR(r.min.y, min.y, 1e-3);
  EXPECT_NEAR(r.max.x, max.x, 1e-3);
  EXPECT_NEAR(r.max.y, max.y, 1e-3);
}

}  // namespace

TEST(CanvasScale, BlendsWidthAndHeightRatiosByTheMatchFactor) {
  uitest::UiWorld ui({2560, 1080});
  struct Case {
    float match, factor;
  };
  for (Case c : {Case{0.0f, 4.0f / 3.0f}, Case{1.0f, 1.0f}, Case{0.5f, 1.1547005f}}) {
    ui.canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(ui.canvas->scaleFactor(), c.factor, 1e-5);
  }
  ui.events.setScreenSize({960, 540});
  EXPECT_FLOAT_EQ(ui.canvas->scaleFactor(), 0.5f);
  // The canvas's own rectangle covers the screen in reference units.
  auto* root = ui.canvas->gameObject().getComponent<RectTransform>();
  expectRect(root->screenRect(), {0, 0}, {960, 540});
  EXPECT_FLOAT_EQ(root->size().x, 1920.0f);
}

TEST(RectTransforms, AnchorsPivotSizeAndScalePlaceTheScreenRectangle) {
  uitest::UiWorld ui({960, 540});  // canvas scale 0.5
  // Pinned to the bottom-left corner by its own bottom-left corner.
  RectTransform& corner = ui.element("corner", {30, 40}, {100, 50});
  corner.anchorMin = corner.anchorMax = corner.pivot = {0, 0};
  expectRect(corner.screenRect(), {15, 20}, {65, 45});

  // Stretched over the parent with a 20-unit margin all round.
  RectTransform& panel = ui.element("panel", {0, 0}, {-40, -40});
  panel.anchorMin = {0, 0};
  panel.anchorMax = {1, 1};
  expectRect(panel.screenRect(), {10, 10}, {950, 530});
  EXPECT_EQ(panel.size(), glm::vec2(1880, 1040));

  // A child of a half-scaled parent shrinks towards the parent's pivot, its offset too.
  RectTransform& box = ui.element("box", {0, 0}, {400, 200});
  box.transform().setLocalScale({0.5f, 0.5f, 1});
  RectTransform& child = ui.element("child", {200, 0}, {100, 100}, &box.transform());
  child.pivot = {1, 0.5f};
  // Box pivot at the screen centre (480, 270); the child's pivot 200 units right at 0.25 px/unit.
  expectRect(child.screenRect(), {505, 257.5f}, {530, 282.5f});
  EXPECT_EQ(child.parentRect(), &box);
  EXPECT_EQ(child.rootCanvas(), ui.canvas);
}

TEST(RectTransforms, ScreenPointsConvertToLocalPointsThroughAScaledCanvas) {
  uitest::UiWorld ui({960, 540});
  RectTransform& r = ui.element("r", {100, 50}, {200, 100});
  glm::vec2 local;
  ASSERT_TRUE(RectTransform::screenPointToLocalPointInRectangle(r, {580, 320}, &local));
  EXPECT_FLOAT_EQ(local.x, 100.0f);  // 50 px right of the pivot at (530, 295), 0.5 px per unit
  EXPECT_FLOAT_EQ(local.y, 50.0f);
  r.transform().setLocalScale({2, 2, 1});
  ASSERT_TRUE(RectTransform::screenPointToLocalPointInRectangle(r, {580, 320}, &local));
  EXPECT_FLOAT_EQ(local.x, 50.0f);
  EXPECT_TRUE(r.containsScreenPoint({580, 320}));

  r.transform().setLocalScale({0, 1, 1});  // collapsed: no answer, nothing written
  local = {7, 7};
  EXPECT_FALSE(RectTransform::screenPointToLocalPointInRectangle(r, {580, 320}, &local));
  EXPECT_EQ(local, glm::vec2(7, 7));

  // Moving the pivot onto a screen point goes through the anchored position.
  r.transform().setLocalScale({1, 1, 1});
  r.setScreenPosition({100, 100});
  EXPECT_NEAR(r.screenPosition().x, 100.0f, 1e-3);
  EXPECT_NEAR(r.screenPosition().y, 100.0f, 1e-3);
  EXPECT_NEAR(r.anchoredPosition.x, -760.0f, 1e-3);
}

TEST(RectTransforms, NativeSizeComesFromTheSpriteTable) {
  uitest::UiWorld ui;
  RectTransform& r = ui.element("icon", {0, 0}, {10, 10});
  auto* image = r.gameObject().getComponent<engine::Image>();
  image->sprite = "egg";
  EXPECT_FALSE(image->setNativeSize());  // no table yet
  engine::SpriteSizeTable table;
  table.set("egg", {128, 96});
  ui.w.setService(&table);
  EXPECT_TRUE(image->setNativeSize());
  EXPECT_EQ(r.size(), glm::vec2(128, 96));
  image->sprite = "unknown";
  EXPECT_FALSE(image->setNativeSize());
  EXPECT_EQ(r.size(), glm::vec2(128, 96));
}

TEST(CanvasGroups, AlphaMultipliesDownTheTreeAndDisabledGroupsDoNotCount) {
  uitest::UiWorld ui;
  RectTransform& panel = ui.element("panel", {0, 0}, {100, 100});
  RectTransform& icon = ui.element("icon", {0, 0}, {10, 10}, &panel.transform());
  auto& outer = panel.gameObject().addComponent<engine::CanvasGroup>();
  auto& inner = icon.gameObject().addComponent<engine::CanvasGroup>();
  outer.setAlpha(0.5f);
  inner.setAlpha(0.4f);
  auto* image = icon.gameObject().getComponent<engine::Image>();
  image->color.a = 0.5f;
  EXPECT_FLOAT_EQ(image->drawAlpha(), 0.1f);
  inner.setEnabled(false);
  EXPECT_FLOAT_EQ(engine::CanvasGroup::effectiveAlpha(icon.gameObject()), 0.5f);
  outer.setAlpha(3.0f);
  EXPECT_EQ(outer.alpha(), 1.0f);
  image->setFillAmount(-1);
  EXPECT_EQ(image->fillAmount(), 0.0f);
}
