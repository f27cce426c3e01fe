#include "game/ui/ClimbHint.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/gameplay/UiManager.h"
#include "tests/game/support/ScreensScene.h"

namespace {

bool HintUp(ScreensScene& s) {
  return s.screen.find("ClimbHint")->activeInHierarchy();
}

// A wave announced and over, as the waves' count-down does it.
void Announce(ScreensScene& s) {
  s.screen.ui->ShowNoticeWave(true);
  s.Step(2);
}
void EndNotice(ScreensScene& s) {
  s.screen.ui->ShowNoticeWave(false);
  s.Run(1);  // the notice shrinks away
}

TEST(ClimbHint, TheFirstWaveOnTheFirstMapShowsItOnceWithTheNotice) {
  ScreensScene s;
  s.Build({0, 10});
  ASSERT_NE(s.screen.climbHint, nullptr);
  EXPECT_EQ(s.screen.find("ClimbHintText")->getComponent<engine::Text>()->text, "Climb a tower!");
  EXPECT_FALSE(HintUp(s));
  Announce(s);
  EXPECT_TRUE(HintUp(s));
  EXPECT_EQ(s.t.store.getInt(ClimbHint::kShownKey, 0), 1) << "remembered as soon as it is shown";
  EndNotice(s);
  EXPECT_FALSE(HintUp(s)) << "it goes with the notice";
  Announce(s);
  EXPECT_FALSE(HintUp(s)) << "only the first wave";
}

TEST(ClimbHint, OtherMapsAndLaterInstallationsGetNone) {
  {
    // The first wave the player meets is on map 2: no hint there, and map 1 still has it to give.
    ScreensScene s;
    s.Build({0, 0});
    s.levels->curIndex = 1;
    Announce(s);
    EXPECT_FALSE(HintUp(s));
    EXPECT_FALSE(s.t.store.hasKey(ClimbHint::kShownKey));
    EndNotice(s);
    s.levels->curIndex = 0;
    Announce(s);
    EXPECT_TRUE(HintUp(s));
  }
  // A later session of an installation that has seen it.
  ScreensScene s;
  s.t.store.setInt(ClimbHint::kShownKey, 1);
  s.Build({0, 10});
  Announce(s);
  EXPECT_FALSE(HintUp(s));
}

}  // namespace
