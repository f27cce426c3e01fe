#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/tween/Sequence.h"
#include "game/economy/NumberCulture.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

// Owner of the score (points, which also set the running speed) and the cups (the currency,
// shown as wins). Accrues points once per second of movement, drives the footstep loop, keeps
// both balances in the store and animates the pop-ups of every gain or loss. One per game
// scene, reached through `Instance`.
class PointControl : public engine::Component {
 public:
  static PointControl* Instance;

  float score = 0;      // loaded from "SCORE"; written only by SaveScore
  float timer = 0;      // seconds of movement towards the next point tick
  float timerStay = 0;  // seconds stood still (idle rule)
  int cups = 0;         // loaded from "CUPS"; written at once on every change
  engine::Text* cupText = nullptr;
  engine::Text* scoreText = nullptr;
  engine::Text* scoreAddText = nullptr;
  engine::RectTransform* addRect = nullptr;
  engine::Text* addScoreDouble = nullptr;
  engine::RectTransform* addScoreDoubleRect = nullptr;
  engine::Text* pointAddText = nullptr;  // the cups pop-up's text
  engine::RectTransform* addPointRect = nullptr;
  engine::Sequence s;       // running points pop-up
  engine::Sequence sPoint;  // running cups pop-up
  int recentCups = 0;       // cups of the last map finish, shown later by AnimAddCups
  bool isBreak = false;     // switch of the idle interstitial; cleared on the first frame
  float timeShowStay = 20;  // idle seconds before the idle interstitial

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;
  void onApplicationPause(bool paused) override;
  void onApplicationFocus(bool focused) override;
  void onApplicationQuit() override;

  // Adds points, shows the score and pops "+amount". Does not save.
  void AddPoint(float amount);
  // Doubles the score (the rewarded speed); the label follows when the pop-up lands.
  void DoubleSpeed();
  // Grants the current map's cups (stored at once); shown later by AnimAddCups.
  void AddCups();
  // Shows the cups granted by the last map finish.
  void AnimAddCups();
  // Grants c cups (stored at once) and pops "+c".
  void AddCups(int c);
  // Spends c cups when enough are held (stored at once, pops "-c"); otherwise shows the
  // not-enough notice and changes nothing.
  bool TrySpendCup(int c);
  // Whether c cups are held.
  bool TryGetCups(int c) const { return cups - c >= 0; }
  // Writes the score under "SCORE".
  void SaveScore();

  // The score display: K, M and B suffixes with at most one decimal ("1.5K", "-1.5K", "2500B"),
  // whole numbers below 1 000; in the current number culture.
  static std::string ToKMB(float value);
  static std::string ToKMB(float value, const NumberCulture& culture);

 private:
  void PlayCupsPopup(const std::string& text, double hold);
  void SaveScoreSafely();
};
