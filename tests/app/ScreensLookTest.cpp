// Every screen of the game opened in turn in an off-screen window at 1280x720 and drawn with the
// shipped skin: its buttons and texts lie inside the window, no two buttons and no two texts
// overlap, no text runs out of its box or out of its button, every panel and button shows more
// than a flat fill, and texts stay readable at 640x360. Each screen is saved beside the build.
#ifdef TIDE_HAVE_DESKTOP

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "app/GameApp.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEventSystem.h"
#include "game/economy/Param.h"
#include "game/ui/PetInventory.h"
#include "game/ui/PetShop.h"
#include "game/ui/PopupClaim.h"
#include "game/ui/PopupEnd.h"
#include "game/ui/PopupRate.h"
#include "game/ui/PopupSetting.h"
#include "game/ui/PopupUnlockMap.h"
#include "platform/desktop/DesktopHost.h"
#include "tests/app/OffscreenWindow.h"
#include "tests/support/TempFolder.h"

namespace {

using Rect = engine::UiRect;
using Drawn = platform::UiRenderer::Drawn;

// True for the root itself and for everything below it, found by climbing the parents.
bool under(const engine::GameObject* o, const engine::GameObject* root) {
  for (const engine::Transform* t = &o->transform(); t; t = t->parent())
    if (&t->gameObject() == root) return true;
  return false;
}

float overlapArea(const Rect& a, const Rect& b) {
  // Width and height of the common part come out negative when the boxes lie apart. Both must be
  // positive before multiplying, or two negatives would give a false area.
  const float w = std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x);
  const float h = std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y);
  return w > 0 && h > 0 ? w * h : 0.0f;
}

bool inside(const Rect& inner, const Rect& outer, float slack) {
  return inner.min.x >= outer.min.x - slack && inner.min.y >= outer.min.y - slack &&
         inner.max.x <= outer.max.x + slack && inner.max.y <= outer.max.y + slack;
}

// The nearest button at or above `o` below `root`; null when none.
const engine::Button* buttonOf(const engine::GameObject* o) {
  // The climb starts at the object itself and goes on to the top of the hierarchy, so a label on a
  // button's child finds that button.
  for (const engine::Transform* t = &o->transform(); t; t = t->parent())
    if (auto* b = t->gameObject().getComponent<engine::Button>()) return b;
  return nullptr;
}

// Share of sampled pixels in `r` that differ clearly from the commonest colour there.
double busyShare(const std::vector<unsigned char>& rgb, int width, int height, const Rect& r) {
  std::map<unsigned, int> counts;
  int total = 0;
  // The box is clipped to the image, so one that hangs over the edge reads no pixel outside the
  // buffer.
  const int x0 = std::max(0, static_cast<int>(r.min.x)),
            x1 = std::min(width, static_cast<int>(r.max.x));
  const int y0 = std::max(0, static_cast<int>(r.min.y)),
            y1 = std::min(height, static_cast<int>(r.max.y));
  // Every second pixel in both directions is enough here and cuts the work to a quarter.
  for (int y = y0; y < y1; y += 2)
    for (int x = x0; x < x1; x += 2) {
      // Three bytes a pixel, row after row. Each channel keeps its upper four bits, so (200, 100,
      // 50) becomes 12, 6, 3 and is counted under 0xC63.
      const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
      // Quantised, so that a gradient's neighbouring shades count as one colour.
      ++counts[((rgb[i] >> 4) << 8) | ((rgb[i + 1] >> 4) << 4) | (rgb[i + 2] >> 4)];
      ++total;
    }
  int top = 0;
  for (auto& [c, n] : counts) top = std::max(top, n);
  // With 97 of 100 samples in one colour the share is 0.03, which passes the 0.02 asked of a
  // button but not the 0.05 asked of a panel. A box with no samples gives 0 and so counts as flat.
  return total ? 1.0 - static_cast<double>(top) / total : 0.0;
}

// The name labels failures and the saved picture. The function opens the screen and returns the
// object whose subtree is then measured.
struct Screen {
  const char* name;
  std::function<engine::GameObject*(engine::World&)> open;
};

template <class T>
T* any(engine::World& w) {
  return w.findObjectOfType<T>(true);
}

}  // namespace

TEST(ScreensLook, EveryScreenDrawsItsControlsApartInsideTheWindow) {
  const std::string out = std::string(TIDE_BINARY_DIR) + "/screenshots";
  std::filesystem::create_directories(out);
  tide_test::TempFolder data("tide-look");

  CommandLine cl;
  cl.contentDir = tide_test::contentDir();
  cl.dataDir = data.path().string();
  GameApp app(cl);
  std::string error;
  ASSERT_TRUE(app.init(&error)) << error;
  engine::World& w = app.world();
  // Pets to show in the inventory, two of them following.
  w.service<engine::Store>()->setString(Param::OWNED_PETS, R"({"0":2,"5":1,"11":1})");
  w.service<engine::Store>()->setString(Param::USING_PETS, R"({"0":[1],"11":[1]})");

  platform::DesktopHost host;
  ASSERT_TRUE(tide_test::openOffscreen(host, /*skin=*/true, &error)) << error;
  const int width = host.window().width(), height = host.window().height();
  auto step = [&](int frames, bool draw) {
    for (int i = 0; i < frames; ++i) {
      if (auto* ui = w.system<engine::UiEventSystem>()) ui->setScreenSize({1280, 720});
      app.step(1.0 / 60);
    }
    if (draw) {
      tide_test::DriverCalls driver;
      host.render(w, platform::cameraView(w), {});
    }
  };
  for (int i = 0; i < 60 * 30 && w.scenes().activeSceneIndex() != 1; ++i) step(1, false);
  ASSERT_EQ(w.scenes().activeSceneIndex(), 1) << "the game scene never activated";
  step(120, false);

  const Screen screens[] = {
      {"hud", [](engine::World& w) { return w.find("Hud"); }},
      {"died",
       [](engine::World& w) {
         any<PopupEnd>(w)->Open();
         return &any<PopupEnd>(w)->gameObject();
       }},
      {"unlock",
       [](engine::World& w) {
         any<PopupUnlockMap>(w)->Open();
         return &any<PopupUnlockMap>(w)->gameObject();
       }},
      {"rate",
       [](engine::World& w) {
         any<PopupRate>(w)->Pop({});
         return &any<PopupRate>(w)->gameObject();
       }},
      {"inventory",
       [](engine::World& w) {
         any<PetInventory>(w)->Open();
         return &any<PetInventory>(w)->gameObject();
       }},
      {"shop",
       [](engine::World& w) {
         any<PetShop>(w)->InitShop({0, 1, 2, 3}, 150, {0.95f, 0.75f, 0.3f, 1}, 0);
         return &any<PetShop>(w)->gameObject();
       }},
      {"claim",
       [](engine::World& w) {
         any<PopupClaim>(w)->Show("pet_0", "Pebble");
         return &any<PopupClaim>(w)->gameObject();
       }},
      {"settings",
       [](engine::World& w) {
         any<PopupSetting>(w)->Open();
         return &any<PopupSetting>(w)->gameObject();
       }},
  };
  const Rect window{{0, 0}, {static_cast<float>(width), static_cast<float>(height)}};
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.name);
    engine::GameObject* root = s.open(w);
    ASSERT_NE(root, nullptr);
    step(90, true);  // opening animations done
    ASSERT_TRUE(root->activeInHierarchy());
    const std::vector<unsigned char> rgb = host.window().readPixels();
    EXPECT_TRUE(host.window().savePng(out + "/look-" + s.name + ".png", &error)) << error;

    std::vector<Drawn> buttons, texts, panels;
    for (const Drawn& d : host.ui().drawn()) {
      if (!under(d.object, root)) continue;
      if (d.text) {
        texts.push_back(d);
      } else if (d.object->getComponent<engine::Button>()) {
        buttons.push_back(d);
      } else if (auto* img = d.object->getComponent<engine::Image>();
                 img && img->sprite.rfind("panel_", 0) == 0) {
        panels.push_back(d);
      }
    }
    EXPECT_FALSE(buttons.empty());
    EXPECT_FALSE(texts.empty());
    for (const Drawn& d : buttons) {
      EXPECT_TRUE(inside(d.box, window, 1)) << d.object->name() << " leaves the window";
      EXPECT_GT(busyShare(rgb, width, height, d.box), 0.02)
          << d.object->name() << " is a flat fill";
    }
    for (const Drawn& d : panels)
      EXPECT_GT(busyShare(rgb, width, height, d.box), 0.05)
          << d.object->name() << " is a flat fill";
    for (std::size_t i = 0; i < buttons.size(); ++i)
      for (std::size_t j = i + 1; j < buttons.size(); ++j)
        EXPECT_LE(overlapArea(buttons[i].box, buttons[j].box), 1.0f)
            << buttons[i].object->name() << " overlaps " << buttons[j].object->name();
    for (const Drawn& d : texts) {
      EXPECT_TRUE(inside(d.box, window, 1)) << d.object->name() << " leaves the window";
      const Rect own = {{d.box.min.x, d.box.min.y}, {d.box.max.x, d.box.max.y}};
      engine::UiRect r = d.object->getComponent<engine::RectTransform>()->screenRect();
      const Rect box{{r.min.x, static_cast<float>(height) - r.max.y},
                     {r.max.x, static_cast<float>(height) - r.min.y}};
      EXPECT_LE(own.max.x - own.min.x, box.max.x - box.min.x + 1)
          << d.object->name() << " runs out of its box";
      if (const engine::Button* b = buttonOf(d.object)) {
        for (const Drawn& bd : buttons) {
          if (bd.object == &b->gameObject()) {
            EXPECT_TRUE(inside(d.box, bd.box, 1)) << d.object->name() << " runs out of its button";
          }
        }
      }
      // Readable on the smallest window played: the same layout at half the scale.
      const float size =
          static_cast<float>(d.object->getComponent<engine::Text>()->fontSize) * 360.0f / 1080.0f;
      EXPECT_GE(size, 9.5f) << d.object->name() << " is too small at 640x360";
    }
    for (std::size_t i = 0; i < texts.size(); ++i)
      for (std::size_t j = i + 1; j < texts.size(); ++j)
        EXPECT_LE(overlapArea(texts[i].box, texts[j].box), 1.0f)
            << texts[i].object->name() << " overlaps " << texts[j].object->name();
    root->setActive(false);
    step(2, false);
  }
  app.quit();
}

#endif
