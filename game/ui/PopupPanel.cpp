#include "game/ui/PopupPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

void PopupPanel::StopPanel() {
  auto* tweens = world().system<engine::TweenSystem>();
  if (!tweens) return;
  if (bg) tweens->killTweensOf(*bg);
  if (main) tweens->killTweensOf(*main);
  if (mainCanvas) tweens->killTweensOf(*mainCanvas);
  // The screen's own sequences: an opening still filling in, a closing still fading out.
  // Neither may act once the screen has been told otherwise (a closing finishing late would
  // hide a screen just opened again).
  tweens->killTweensOf(gameObject());
}

engine::Sequence PopupPanel::OpenPanel() {
  StopPanel();
  if (bg) bg->setAlpha(0);
  if (main) main->transform().setLocalScale(glm::vec3(0.7f, 0.7f, 1.0f));
  if (mainCanvas) mainCanvas->setAlpha(0);
  gameObject().setActive(true);
  auto* tweens = world().system<engine::TweenSystem>();
  if (!tweens || !bg || !main || !mainCanvas) return {};
  engine::Sequence seq = tweens->sequence();
  seq.setTarget(gameObject());
  seq.append(tweens->scale(main->transform(), 1.0f, duration).setEase(engine::Ease::OutBack))
      .join(tweens->fade(*mainCanvas, 1.0f, duration))
      .join(tweens->fade(*bg, 1.0f, duration * 0.25));
  return seq;
}

engine::Sequence PopupPanel::ClosePanel() {
  auto* tweens = world().system<engine::TweenSystem>();
  if (!tweens || !bg || !main || !mainCanvas) {
    gameObject().setActive(false);
    return {};
  }
  StopPanel();
  engine::Sequence seq = tweens->sequence();
  seq.setTarget(gameObject());
  seq.append(tweens->scale(main->transform(), 0.1f, duration).setEase(engine::Ease::InBack))
      .join(tweens->fade(*mainCanvas, 0.0f, duration))
      .join(tweens->fade(*bg, 0.0f, duration * 0.25));
  engine::GameObject* screen = &gameObject();
  seq.onComplete([screen] { screen->setActive(false); });
  return seq;
}
