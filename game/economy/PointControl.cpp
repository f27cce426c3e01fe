/*
 * Runs two balances, a float score and an int count of cups, together with the labels and pop-ups
 * that show them. While the player's character moves, update pays points about once a second
 * through AddPoint; cups change through the AddCups overloads and TrySpendCup. Both balances stop
 * at the largest value of their type. Cups are written to the store at each change, but the score
 * waits for SaveScore, which the pause, focus and quit handlers reach through SaveScoreSafely.
 */
#include "game/economy/PointControl.h"

#include <cmath>
#include <exception>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/store/Store.h"
#include "engine/store/StoreReader.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/placements/AdsManager.h"
#include "game/economy/NumberFormat.h"
#include "game/economy/PetsControl.h"
#include "game/gameplay/Character.h"
#include "game/gameplay/LevelControl.h"
#include "game/gameplay/Levels.h"
#include "game/gameplay/PlayerControl.h"
#include "game/gameplay/UiManager.h"
#include "game/services/AudioControl.h"

PointControl* PointControl::Instance = nullptr;

namespace {

// These texts are the keys of the saved balances; with a changed key, awake would no longer find
// the stored value.
const char* kScore = "SCORE";
const char* kCups = "CUPS";

// Income multiplier of the equipped pets: 1 plus the sum of their bonuses; 1 in a scene
// without a pet collection.
float PetsMultiply() {
  return PetsControl::instance ? PetsControl::instance->multiply : 1.0f;
}

// a + b, held at the int limits instead of overflowing.
int addHeld(int a, long long b) {
  // The sum is formed in long long: 2147483647 + 1 gives 2147483648 here and is then cut back to
  // 2147483647.
  long long sum = a + b;
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

// A score past the largest float is held there: an infinite one would be saved, and shown, as
// such.
float heldScore(float v) {
  return v > std::numeric_limits<float>::max() ? std::numeric_limits<float>::max() : v;
}

void setText(engine::Text* label, const std::string& text) {
  if (label) label->text = text;
}

// "+12", "-3": a sign before a number's text.
std::string withSign(char sign, const std::string& number) {
  std::string out(1, sign);
  out += number;
  return out;
}

}  // namespace

// Without a store both balances start at 0, and the labels are written either way.
void PointControl::awake() {
  Instance = this;
  auto* store = world().service<engine::Store>();
  score = 0;
  cups = 0;
  if (store) {
    // Neither balance can be negative or NaN; a value that is would stay wrong for good.
    engine::StoreReader stored(*store, world().log());
    score = stored.getFloat(kScore, 0, 0, std::numeric_limits<float>::max());
    cups = stored.getInt(kCups, 0, 0, std::numeric_limits<int>::max());
  }
  setText(cupText, std::to_string(cups));
  setText(scoreText, ToKMB(score));
  timer = 0;
  timerStay = 0;
}

void PointControl::start() {
  isBreak = false;
}

// Leaves the pointer alone when another instance has already replaced this one.
void PointControl::onDestroy() {
  if (Instance == this) Instance = nullptr;
}

// Sorts the frame into dying, moving, climbing while still, or idle, and the first match wins.
// Footsteps and timers depend on that order.
void PointControl::update() {
  PlayerControl* player = PlayerControl::instance;
  Character* body = player ? player->curChar : nullptr;
  if (!body) return;
  auto dt = static_cast<float>(world().time().deltaTime);
  AudioControl* audio = AudioControl::Instance;
  if (body->isDying) {
    // A ragdoll thrown by a wave moves, but nobody is running: no points, no footsteps.
    if (audio) audio->StopFootstep();
    return;
  }
  if (body->IsMoving()) {
    timerStay = 0;
    // The timer is not reset on standing still, so 0.6 s of movement, a stop and another 0.4 s
    // together earn one payment.
    timer += dt;
    if (timer >= 1.0f) {
      timer = 0;  // the excess over a second is dropped
      LevelControl* map = Levels::Instance ? Levels::Instance->CurLevel() : nullptr;
      // A level value of 2 with pet bonuses adding up to 0.5 pays 2 * 1.5 = 3 points. Without a
      // current level the second is used up and pays nothing.
      if (map) AddPoint(map->addPopint * PetsMultiply());
    }
    if (body->IsGrounded()) {
      if (audio) audio->PlayFootstep();
      return;
    }
    // Moving off the ground silences the steps, except on a climb, where the sound is left as it
    // is.
    if (!body->isClimbing && audio) audio->StopFootstep();
    return;
  }
  // Holding still on a climb does not count as idling, so the idle time starts over.
  if (body->isClimbing) {
    timerStay = 0;
    return;
  }
  if (audio) audio->StopFootstep();
  // Idle interstitial: nothing sets isBreak, so the rule stays dormant.
  if (isBreak) {
    timerStay += dt;
    if (timerStay >= timeShowStay) {
      timerStay = 0;
      if (AdsManager::instance) AdsManager::instance->ShowForceAds(AdsPos::breakStay, true, {});
    }
  }
}

// The score and its labels are updated before the pop-up is looked at, so points count even in a
// scene without one.
void PointControl::AddPoint(float amount) {
  score = heldScore(score + amount);
  setText(scoreText, ToKMB(score));
  setText(scoreAddText, withSign('+', ToKMB(amount)));
  // The earlier pop-up has to stop first, or two sequences would drive the scale of the same
  // object.
  s.kill();
  if (!addRect) return;
  float x = world().random().rangeFloat(-250.0f, 250.0f);
  float y = world().random().rangeFloat(-100.0f, 100.0f);
  addRect->anchoredPosition = {x, y};
  engine::Transform& t = addRect->transform();
  t.setLocalScale(glm::vec3(0.0f, 0.0f, 1.0f));
  addRect->gameObject().setActive(true);
  auto* tweens = world().system<engine::TweenSystem>();
  if (!tweens) return;
  s = tweens->sequence();
  s.setTarget(*this);
  // Lasts 0.1 + 0.7 + 0.1 = 0.9 s, just under the second between payments in update. The object
  // stays active at scale 0 afterwards.
  s.append(tweens->scale(t, 1.0f, 0.1).setEase(engine::Ease::OutBack))
      .appendInterval(0.7)
      .append(tweens->scale(t, 0.0f, 0.1).setEase(engine::Ease::InBack));
}

void PointControl::DoubleSpeed() {
  // Taken before the doubling, because the old score is also the amount gained: 1500 shows as 1.5K
  // in the pop-up, and the score becomes 3000.
  setText(addScoreDouble, ToKMB(score));
  score = heldScore(score * 2);
  auto* tweens = world().system<engine::TweenSystem>();
  if (!addScoreDoubleRect || !tweens) {
    setText(scoreText, ToKMB(score));
    return;
  }
  engine::Transform& t = addScoreDoubleRect->transform();
  t.setLocalScale(glm::vec3(0.0f, 0.0f, 1.0f));
  addScoreDoubleRect->anchoredPosition = {0.0f, 0.0f};
  addScoreDoubleRect->gameObject().setActive(true);
  engine::Sequence seq = tweens->sequence();
  seq.setTarget(*this);
  seq.append(tweens->scale(t, 1.0f, 0.5).setEase(engine::Ease::OutBack)).appendInterval(0.8);
  // The move joined below runs alongside this shrink for the same 1.0 s, so the pop-up vanishes as
  // it reaches the score label. The whole sequence takes 0.5 + 0.8 + 1.0 = 2.3 s.
  seq.append(tweens->scale(t, 0.0f, 1.0).setEase(engine::Ease::InBack));
  if (scoreText) {
    if (auto* target = scoreText->gameObject().getComponent<engine::RectTransform>())
      seq.join(tweens->move(*addScoreDoubleRect, target->screenPosition(), 1.0));
  }
  // A local copy lets the callback hide the object it animated, whatever the member points to by
  // then.
  engine::RectTransform* rect = addScoreDoubleRect;
  seq.onComplete([this, rect] {
    // Reads the score when the sequence ends, so points earned meanwhile are included.
    setText(scoreText, ToKMB(score));
    rect->gameObject().setActive(false);
  });
}

// Changes and stores the balance without touching the label; AnimAddCups shows the gain later from
// recentCups. Without a current level the gain is 0.
void PointControl::AddCups() {
  LevelControl* map = Levels::Instance ? Levels::Instance->CurLevel() : nullptr;
  int add = map ? map->addCup : 0;
  cups = addHeld(cups, add);
  if (auto* store = world().service<engine::Store>()) store->setInt(kCups, cups);
  recentCups = add;
}

// Leaves the balance alone, so it must follow the AddCups call whose gain it shows.
void PointControl::AnimAddCups() {
  if (UiManager::instance) UiManager::instance->ShowAddCupsWin(recentCups);
  PlayCupsPopup(withSign('+', std::to_string(recentCups)), 1.0);
}

void PointControl::AddCups(int c) {
  cups = addHeld(cups, c);
  if (auto* store = world().service<engine::Store>()) store->setInt(kCups, cups);
  PlayCupsPopup(withSign('+', std::to_string(c)), 1.0);
}

bool PointControl::TrySpendCup(int c) {
  // Widened so the subtraction cannot overflow. A price equal to the balance is accepted: 5 cups
  // pay for 5 and leave 0.
  if (static_cast<long long>(cups) - c < 0) {
    if (UiManager::instance) UiManager::instance->ShowNotEnough();
    return false;
  }
  // Negated after widening, because the lowest int has no positive counterpart in int.
  cups = addHeld(cups, -static_cast<long long>(c));
  if (auto* store = world().service<engine::Store>()) store->setInt(kCups, cups);
  PlayCupsPopup(withSign('-', std::to_string(c)), 0.7);
  return true;
}

// The balance must already be changed when this is called, since the label is written from cups
// and not from the text passed in.
void PointControl::PlayCupsPopup(const std::string& text, double hold) {
  setText(pointAddText, text);
  sPoint.kill();  // a cut-off pop-up never writes the label; the next one does
  auto* tweens = world().system<engine::TweenSystem>();
  if (!addPointRect || !tweens) {
    setText(cupText, std::to_string(cups));
    return;
  }
  engine::Transform& t = addPointRect->transform();
  t.setLocalScale(glm::vec3(0.0f, 0.0f, 1.0f));
  addPointRect->gameObject().setActive(true);
  sPoint = tweens->sequence();
  sPoint.setTarget(*this);
  // The label waits for the end of the pop-up, 0.1 + hold + 0.1 seconds: 1.2 s for a gain and 0.9
  // s for a purchase.
  sPoint.append(tweens->scale(t, 1.0f, 0.1).setEase(engine::Ease::OutBack))
      .appendInterval(hold)
      .append(tweens->scale(t, 0.0f, 0.1).setEase(engine::Ease::InBack));
  sPoint.onComplete([this] { setText(cupText, std::to_string(cups)); });
}

void PointControl::SaveScore() {
  if (auto* store = world().service<engine::Store>()) store->setFloat(kScore, score);
}

// Keeps a failed write from escaping into the application callbacks below.
void PointControl::SaveScoreSafely() {
  try {
    SaveScore();
  } catch (const std::exception&) {
    // The score is saved again at the next pause, focus change or quit.
  }
}

// The flag is ignored, so both pausing and resuming save; the focus handler does the same.
void PointControl::onApplicationPause(bool /*paused*/) {
  SaveScoreSafely();
}
void PointControl::onApplicationFocus(bool /*focused*/) {
  SaveScoreSafely();
}
void PointControl::onApplicationQuit() {
  SaveScoreSafely();
}

std::string PointControl::ToKMB(float value) {
  return ToKMB(value, NumberCulture::Current());
}

std::string PointControl::ToKMB(float value, const NumberCulture& culture) {
  // The unit is chosen by size alone and the signed value is divided, so -1500 becomes -1.5K.
  // Limits are tested from the largest down, because a billion would also pass the smaller ones.
  float a = std::fabs(value);
  if (a >= 1000000000.0f) return NumberFormat::Fixed(value / 1000000000.0f, 1, culture) + "B";
  if (a >= 1000000.0f) return NumberFormat::Fixed(value / 1000000.0f, 1, culture) + "M";
  if (a >= 1000.0f) return NumberFormat::Fixed(value / 1000.0f, 1, culture) + "K";
  // Below a thousand no decimals are shown.
  return NumberFormat::Fixed(value, 0, culture);
}
