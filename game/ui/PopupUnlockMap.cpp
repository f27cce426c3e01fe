/*
 * Lays out the unlock-map screen from the player's cups and the first locked map, then extends the
 * panel's opening sequence with the progress fill. When no map is left, or there are no levels, it
 * shows the coming-soon layout. Objects are switched explicitly in both layouts, because the
 * screen keeps its state between openings.
 */
#include "game/ui/PopupUnlockMap.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/economy/NumberFormat.h"
#include "game/economy/PointControl.h"
#include "game/gameplay/LevelControl.h"
#include "game/gameplay/Levels.h"

namespace {
void show(engine::GameObject* o, bool active) {
  if (o) o->setActive(active);
}
void show(engine::Component* c, bool active) {
  if (c) c->gameObject().setActive(active);
}
}  // namespace

// 30 cups towards 120 give 3 / 12 * 100 = 25, and 150 towards 120 give 125, cut to 100.
float PopupUnlockMap::Percent(int cups, int unlockCup) {
  float p = (static_cast<float>(cups) * 0.1f) / (static_cast<float>(unlockCup) * 0.1f) * 100.0f;
  // Written as a comparison so that 0 cups towards a free map (0 / 0) reads as 100.
  return p < 100.0f ? p : 100.0f;
}

void PopupUnlockMap::Open() {
  Levels* levels = Levels::Instance;
  auto* tweens = world().system<engine::TweenSystem>();
  if (!levels || levels->unlockedLevels >= levels->Count()) {
    show(objectCommingSoon, true);
    show(btnContinue, true);
    show(btnNo, false);
    show(btnRw, false);
    show(btnGo, false);
    show(objectFill, false);
    OpenPanel();
    return;
  }
  show(objectCommingSoon, false);
  show(objectFill, true);
  show(btnContinue, false);
  show(btnNo, true);
  LevelControl* m = levels->GetUnlockLevel();
  if (back) back->sprite = m->back;
  if (front) {
    front->sprite = m->front;
    // Starts empty so that the tween appended below has something to reveal.
    front->setFillAmount(0);
  }
  int cups = PointControl::Instance ? PointControl::Instance->cups : 0;
  float percent = Percent(cups, m->unlockCup);
  if (percentText)
    percentText->text = NumberFormat::Fixed(percent, 0, NumberCulture::Current()) + "%";
  if (percent >= 100) {
    show(btnGo, true);
    if (btnGo && tweens) {
      tweens->killTweensOf(btnGo->transform());  // one pulse, however often the screen opens
      btnGo->transform().setLocalScale(glm::vec3(1.0f));
      // The loop has no end of its own, which is why the earlier pulse is killed and the scale put
      // back to 1 first.
      tweens->scale(btnGo->transform(), 0.9f, 0.5).setLoops(-1, engine::LoopType::Yoyo);
    }
    show(btnRw, false);
  } else {
    show(btnRw, true);
    show(btnGo, false);
  }
  engine::Sequence seq = OpenPanel();
  // OpenPanel answers an empty sequence when a panel part is missing; the fill then goes straight
  // to its final amount.
  if (!seq.isActive() || !tweens) {
    if (front) front->setFillAmount(percent / 100.0f);
    return;
  }
  // These steps follow the panel's growth one after another: at the default 0.3 s, the pictures
  // swell for 0.075 s, fill for 0.3 s and settle for 0.075 s.
  if (objectFill) seq.append(tweens->scale(objectFill->transform(), 1.2f, duration * 0.25));
  if (front) seq.append(tweens->fillAmount(*front, percent / 100.0f, duration));
  if (objectFill) seq.append(tweens->scale(objectFill->transform(), 1.0f, duration * 0.25));
}
