#pragma once

#include "game/ui/PopupPanel.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

// The unlock-map screen: how far the player's cups go towards the first locked map, and the
// ways on (go now when they suffice, a rewarded unlock otherwise, or no thanks); a coming-soon
// message once every map is unlocked.
class PopupUnlockMap : public PopupPanel {
 public:
  engine::Image* back = nullptr;   // the first locked map's picture, underneath
  engine::Image* front = nullptr;  // the same picture, revealed by the progress fill
  engine::Text* percentText = nullptr;
  engine::RectTransform* objectFill = nullptr;         // the pictures and the percent
  engine::RectTransform* objectCommingSoon = nullptr;  // shown when every map is unlocked
  engine::GameObject* btnContinue = nullptr;
  engine::GameObject* btnRw = nullptr;
  engine::GameObject* btnNo = nullptr;
  engine::GameObject* btnGo = nullptr;

  // Lays the screen out for the first locked map and opens it.
  void Open();
  void Close() { ClosePanel(); }

  // Progress in percent towards a map needing `unlockCup` cups, at most 100.
  static float Percent(int cups, int unlockCup);
};
