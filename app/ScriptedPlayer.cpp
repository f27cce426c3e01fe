#include "app/ScriptedPlayer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/CharacterInput.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterBody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"
#include "game/ads/mediation/AdsControl.h"
#include "game/ads/placements/AdsManager.h"
#include "game/economy/PetsControl.h"
#include "game/economy/PointControl.h"
#include "game/economy/TriggerAds.h"
#include "game/gameplay/AIPosClimb.h"
#include "game/gameplay/AIsControl.h"
#include "game/gameplay/Character.h"
#include "game/gameplay/LevelControl.h"
#include "game/gameplay/Levels.h"
#include "game/gameplay/MapNavMesh.h"
#include "game/gameplay/PlayerControl.h"
#include "game/gameplay/PortalEnd.h"
#include "game/gameplay/PortalNextLevel.h"
#include "game/gameplay/PortalPreviousLevel.h"
#include "game/gameplay/UiManager.h"
#include "game/gameplay/Wave.h"
#include "game/gameplay/WavesControl.h"
#include "game/ui/MobileButtonHandler.h"
#include "game/ui/PetInventory.h"
#include "game/ui/PetInventoryItem.h"
#include "game/ui/PetShop.h"
#include "game/ui/PopupClaim.h"
#include "game/ui/PopupEnd.h"
#include "game/ui/PopupRate.h"
#include "game/ui/PopupSetting.h"
#include "game/ui/PopupUnlockMap.h"
#include "game/ui/SliderPro.h"
#include "game/ui/TouchInputHandler.h"
#include "game/ui/TriggerPetShop.h"
#include "sdk/ads/AdPresenter.h"

namespace {

// Tuning of the player's habits. Distances in world units, times in seconds.
constexpr float kCornerReached = 0.7f;      // a path corner this close counts as passed
constexpr double kPathRefresh = 0.5;        // path recomputed this often (game time)
constexpr float kFootReached = 1.0f;        // at a climbing point: turn into its wall
constexpr float kClimbMargin = 0.3f;        // climb this far above the point's height
constexpr float kClimbBehind = 12.0f;       // climbing points this far behind are still taken
constexpr float kHighGround = 10.5f;        // standing this high on a tower is above any wave
constexpr double kSeekGiveUp = 9.0;         // a climbing point not reached by then is dropped
constexpr double kStuckWindow = 0.8;        // progress is checked over this long
constexpr float kStuckDistance = 0.6f;      // less progress than this while steering is stuck
constexpr double kJumpHold = 0.15;          // the jump button is held this long
constexpr float kFallDeathHeight = -19.0f;  // a death below this is a fall off the map
constexpr float kWaveClearance = 1.5f;      // the wave counts as passed this far beyond the player
constexpr double kRewardedWait = 6.0;       // real seconds to wait for a rewarded unlock
// The unlock screen comes after every finish, about every 20 seconds; a player short of cups
// watches an ad to skip the grind now and then, not every few minutes.
constexpr float kRewardedUnlockChance = 1.0f / 30.0f;
constexpr double kScreenStuck = 10.0;    // real seconds an answered screen may stay up
constexpr float kGoBackChance = 0.15f;   // chance to walk back through the previous portal
constexpr double kGoBackPause = 150.0;   // game seconds between two walks back
constexpr float kAtSpawn = 2.0f;         // this near the spawn a walk to a portal may start
constexpr float kSpotPause = 60.0f;      // game seconds, about, between two walks to a spot
constexpr float kEggChance = 0.7f;       // to the egg, when the cups buy it
constexpr float kFreeEggChance = 0.12f;  // to the egg for a free one, when an ad is ready
constexpr float kPadChance = 0.3f;       // to the speed pad, when an ad is ready
constexpr float kSpotMiddle = 1.4f;      // this near a spot's middle counts as arrived
constexpr float kStandingSpeed = 3.0f;   // units/s: slower than this counts as standing
constexpr float kSpotTopSpeed = 20.0f;   // units/s: faster, the player glides far past a spot
constexpr double kSpotGiveUp = 40.0;     // game seconds a walk to a spot may take
constexpr float kPadStepOff = 4.0f;      // off the pad this far between two offers
constexpr int kPadVisits = 3;            // offers taken on one walk to a pad, at most

float flatDistance(glm::vec3 a, glm::vec3 b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

bool shown(const engine::Component* c) {
  return c && c->gameObject().activeInHierarchy();
}
bool shown(const engine::GameObject* o) {
  return o && o->activeInHierarchy();
}

// A tap on a screen button: the button's own click when it has one, else its handler. False
// when the button cannot be pressed now (not interactable): try again later.
template <class Fallback>
bool press(engine::GameObject* object, Fallback fallback) {
  if (auto* button = object ? object->getComponent<engine::Button>() : nullptr) {
    if (!button->isInteractable()) return false;
    button->click();
    return true;
  }
  fallback();
  return true;
}

}  // namespace

void ScriptedPlayer::start() {
  random_.seed(seed ^ 0x5eed5c1a7edULL);
}

void ScriptedPlayer::update() {
  if (!bind()) return;
  observe();
  if (adOnScreen()) {
    // A rewarded unlock is judged from when its ad has gone.
    if (rewardedAskedAt_ >= 0) rewardedAskedAt_ = world().time().unscaledTime;
    releaseControls();
    return;
  }
  if (answerScreens()) {
    releaseControls();
    return;
  }
  if (UiManager::instance->input && !UiManager::instance->input->activeInHierarchy()) {
    // The controls are hidden (dying, an offer running): nothing to touch.
    releaseControls();
    return;
  }
  maybeTakeSpeed();
  maybeOpenInventory();
  maybeOpenSettings();
  play();
}

bool ScriptedPlayer::bind() {
  PlayerControl* pc = PlayerControl::instance;
  if (!pc || !pc->curChar || !Levels::Instance || !UiManager::instance ||
      !Levels::Instance->CurLevel())
    return false;
  if (pc->curChar != character_ || pc->input != input_) {
    character_ = pc->curChar;
    input_ = pc->input;
    settings_ = nullptr;  // another game scene
    body_ = character_->body();
    steer_ = character_->gameObject().getComponent<engine::CharacterInput>();
    touch_ = dynamic_cast<TouchInputHandler*>(pc->input);
  }
  return body_ && touch_ && touch_->joystick;
}

void ScriptedPlayer::observe() {
  Levels& levels = *Levels::Instance;
  const glm::vec3 pos = body_->transform().position();
  if (character_->isDying && !wasDying_) {
    lastDeathFall_ = pos.y < kFallDeathHeight;
    if (lastDeathFall_)
      ++tally_.deathsFall;
    else
      ++tally_.deathsWave;
    // A covered game stands still: a death here means it went on behind the ad.
    if (auto* presenter = world().service<sdk::AdPresenter>(); presenter && presenter->presenting())
      ++tally_.deathsUnderAd;
    // A walk to a portal starts afresh from the spawn, if still wanted.
    mode_ = walk_ = Mode::Run;
    climb_ = nullptr;
    // A death reopens the died screen, maybe before it had finished closing: answer afresh.
    screen_ = nullptr;
    answer_ = nullptr;
  }
  wasDying_ = character_->isDying;

  if (lastIndex_ >= 0 && levels.curIndex != lastIndex_) {
    // An unlock moves the player too; it raises the unlocked count in the same call.
    if (levels.unlockedLevels == lastUnlocked_) ++tally_.portalMoves;
    cameBack_ = levels.curIndex < lastIndex_;
    walk_ = Mode::Run;
    mode_ = Mode::Run;
    climb_ = nullptr;
    path_.clear();
  }
  lastIndex_ = levels.curIndex;
  lastUnlocked_ = levels.unlockedLevels;
  tally_.highestMap = std::max(tally_.highestMap, levels.curIndex + 1);
}

bool ScriptedPlayer::adOnScreen() const {
  if (auto* presenter = world().service<sdk::AdPresenter>(); presenter && presenter->presenting())
    return true;
  if (AdsManager::instance && shown(AdsManager::instance->BlockAds)) return true;
  if (AdsControl::Instance && shown(AdsControl::Instance->objBlockShowAds)) return true;
  return false;
}

bool ScriptedPlayer::reactTo(const void* screen, double minDelay, double maxDelay) {
  const double now = world().time().unscaledTime;
  if (screen != screen_) {
    screen_ = screen;
    screenSeen_ = now;
    screenDelay_ = random_.rangeFloat(static_cast<float>(minDelay), static_cast<float>(maxDelay));
    screenAnswered_ = false;
    answer_ = nullptr;
  }
  if (screenAnswered_ && !answer_ && now - answeredAt_ > kScreenStuck) {
    // Answered long ago and still up: the press was lost somewhere; look at it again.
    screenSeen_ = now;
    screenAnswered_ = false;
  }
  if (screenAnswered_ || now - screenSeen_ < screenDelay_) return false;
  screenAnswered_ = true;
  answeredAt_ = now;
  return true;
}

bool ScriptedPlayer::give(std::function<bool()> answer) {
  answer_ = std::move(answer);
  return retryAnswer();
}

bool ScriptedPlayer::retryAnswer() {
  if (answer_ && answer_()) answer_ = nullptr;
  return true;
}

bool ScriptedPlayer::answerScreens() {
  if (answerRate() || answerUnlock() || answerDied() || answerInventory() || answerClaim() ||
      answerShop() || answerSettings()) {
    return true;
  }
  screen_ = nullptr;
  answer_ = nullptr;
  return false;
}

bool ScriptedPlayer::answerRate() {
  PopupRate* rate = UiManager::instance->popupRate;
  if (!shown(rate)) return false;
  if (answer_ && screen_ == rate) return retryAnswer();
  if (!reactTo(rate, 1.0, 2.5)) return true;
  if (random_.value01() < 0.6) {
    const int star = random_.rangeInt(2, 4);
    return give([this, rate, star] {
      if (!press(world().find("StarButton" + std::to_string(star)),
                 [rate, star] { rate->OnClickStar(star); }) ||
          !press(world().find("BtnSubmit"), [rate] { rate->Submit(); }))
        return false;
      ++tally_.ratingsAnswered;
      return true;
    });
  }
  return give([this, rate] {
    if (!press(world().find("BtnClose"), [rate] { rate->CloseRate(); })) return false;
    ++tally_.ratingsAnswered;
    return true;
  });
}

bool ScriptedPlayer::answerUnlock() {
  UiManager* ui = UiManager::instance;
  PopupUnlockMap* unlock = ui->popupUnlock;
  if (!shown(unlock)) {
    rewardedAskedAt_ = -1;
    return false;
  }
  if (answer_ && screen_ == unlock) return retryAnswer();
  if (ui->isEnd) cameBack_ = false;  // the map walked back to is finished
  auto decline = [this, unlock, ui] {
    if (!press(unlock->btnNo, [ui] { ui->OnClickNoThanks(); })) return false;
    ++tally_.unlockDeclined;
    return true;
  };
  const double now = world().time().unscaledTime;
  if (rewardedAskedAt_ >= 0) {
    // A rewarded unlock was asked for: the screen closes once it is earned; give up after a
    // while (no ad came, or it was closed early) and decline.
    if (now - rewardedAskedAt_ > kRewardedWait) {
      rewardedAskedAt_ = -1;
      return give(decline);
    }
    return true;
  }
  if (!reactTo(unlock, 0.8, 2.0)) return true;
  if (shown(unlock->btnContinue)) {
    return give([this, unlock, ui] {
      if (!press(unlock->btnContinue, [ui] { ui->OnClickNoThanks(); })) return false;
      ++tally_.unlockDeclined;
      return true;
    });
  }
  if (shown(unlock->btnGo)) {
    return give([this, unlock, ui] {
      if (!press(unlock->btnGo, [ui] { ui->OnClickGoNow(); })) return false;
      ++tally_.unlockGoNow;
      return true;
    });
  }
  if (shown(unlock->btnRw) && AdsControl::Instance && AdsControl::Instance->CheckRW() &&
      random_.value01() < kRewardedUnlockChance) {
    return give([this, unlock, ui] {
      if (!press(unlock->btnRw, [ui] { ui->OnClickRwUnlock(); })) return false;
      ++tally_.unlockRewarded;
      rewardedAskedAt_ = world().time().unscaledTime;
      return true;
    });
  }
  return give(decline);
}

bool ScriptedPlayer::answerDied() {
  UiManager* ui = UiManager::instance;
  if (!shown(ui->popupDied)) return false;
  if (answer_ && screen_ == ui->popupDied) return retryAnswer();
  LevelControl* map = Levels::Instance->CurLevel();
  const glm::vec3 pos = body_->transform().position();
  const glm::vec3 spawn = map && map->posSpawn ? map->posSpawn->position() : pos;
  // Standing up in place keeps the way made, but not after a fall: the body lies below the
  // map. Near the spawn a respawn costs nothing. The choice is made once per screen.
  if (screen_ != ui->popupDied)
    resumeChoice_ = !lastDeathFall_ && spawn.x - pos.x > 40.0f && random_.value01() < 0.7;
  if (!reactTo(ui->popupDied, 0.6, 1.8)) return true;
  if (!resumeChoice_ && map && waveComing(*map, spawn)) {
    // The wave is still on its way over the spawn: wait until it has gone by.
    screenAnswered_ = false;
    return true;
  }
  const bool resume = resumeChoice_;
  return give([this, resume, ui] {
    if (resume) {
      if (!press(ui->buttonResume, [ui] { ui->OnClickResume(); })) return false;
      ++tally_.resumes;
    } else {
      if (!press(ui->buttonRespawn, [ui] { ui->OnClickRespawn(); })) return false;
      ++tally_.respawns;
    }
    mode_ = Mode::Run;
    climb_ = nullptr;
    path_.clear();
    return true;
  });
}

void ScriptedPlayer::maybeTakeSpeed() {
  const double now = world().time().time;
  if (nextSpeedButton_ == 0) nextSpeedButton_ = now + random_.rangeFloat(40, 90);
  if (now < nextSpeedButton_) return;
  nextSpeedButton_ = now + random_.rangeFloat(60, 150);
  if (!AdsControl::Instance || !AdsControl::Instance->CheckRW()) return;
  if (mode_ != Mode::Run) return;  // not while escaping a wave
  if (press(world().find("BtnSpeed"), [] { UiManager::instance->OnClickRWSpeed(); }))
    ++tally_.speedButtons;
}

namespace {

PetInventory* inventoryPanel() {
  return PetsControl::instance ? dynamic_cast<PetInventory*>(PetsControl::instance->petInventory)
                               : nullptr;
}

engine::GameObject* panelElement(PetInventory& panel, const char* name) {
  engine::Transform* t = panel.transform().find(name);
  return t ? &t->gameObject() : nullptr;
}

}  // namespace

void ScriptedPlayer::maybeOpenInventory() {
  const double now = world().time().time;
  if (nextInventory_ == 0) nextInventory_ = now + random_.rangeFloat(30, 60);
  if (now < nextInventory_) return;
  nextInventory_ = now + random_.rangeFloat(60, 150);
  PetInventory* panel = inventoryPanel();
  if (!panel || PetsControl::instance->ownedPets.empty()) return;
  if (mode_ != Mode::Run) return;  // not while escaping a wave
  if (press(world().find("BtnInventory"), [panel] { panel->Open(); })) {
    ++tally_.inventoryOpened;
    inventorySteps_ = random_.rangeInt(1, 2);
  }
}

bool ScriptedPlayer::answerInventory() {
  PetInventory* panel = inventoryPanel();
  if (!shown(panel)) return false;
  if (answer_ && screen_ == panel) return retryAnswer();
  if (!reactTo(panel, 0.8, 2.0)) return true;
  if (inventorySteps_ <= 0 || panel->activeItems.empty())
    return give([panel] {
      return press(panelElement(*panel, "BtnClose"), [panel] { panel->CloseBtn(); });
    });
  --inventorySteps_;
  // The next step is looked at afresh, after its own pause.
  screen_ = nullptr;

  // A spare copy: not equipped, of a pet owned more than once, in view.
  PetInventoryItem* spare = nullptr;
  PetInventoryItem* unequipped = nullptr;
  for (PetInventoryItem* cell : panel->activeItems) {
    if (cell->isEquipped || !shown(cell)) continue;
    if (!unequipped || random_.value01() < 0.3f) unequipped = cell;
    const int* count = PetsControl::instance->ownedPets.find(cell->id);
    if (count && *count > 1) spare = cell;
  }
  const float roll = random_.value01();
  if (spare && roll < 0.2f)
    return give([this, panel, spare] {
      if (!press(&spare->gameObject(), [spare] { spare->SelectBtn(); }) ||
          !press(panelElement(*panel, "BtnDelete"), [panel] { panel->DeleteBtn(); }))
        return false;
      ++tally_.petsDeleted;
      return true;
    });
  if (unequipped && roll < 0.45f)
    return give([this, panel, unequipped] {
      if (!press(&unequipped->gameObject(), [unequipped] { unequipped->SelectBtn(); }) ||
          !press(panelElement(*panel, "BtnEquip"), [panel] { panel->EquipBtn(); }))
        return false;
      ++tally_.petsEquipped;
      return true;
    });
  return give([this, panel] {
    if (!press(panelElement(*panel, "BtnEquipBest"), [panel] { panel->EquipBest(); })) return false;
    ++tally_.petsEquipBest;
    return true;
  });
}

engine::NavMesh* ScriptedPlayer::meshOf(const LevelControl& map) const {
  auto* m = map.gameObject().getComponent<MapNavMesh>();
  return m && m->mesh.isBuilt() ? &m->mesh : nullptr;
}

bool ScriptedPlayer::waveThreat(const LevelControl& map, glm::vec3 pos) const {
  const WavesControl* waves = map.wave;
  if (!waves) return false;
  if (waveSweeping(map)) return waveComing(map, pos);
  // The countdown's value drops below the notice time as the wave-coming notice shows.
  return waves->countWave.valid() && waves->timeCounting < waves->timeNoticeWave;
}

bool ScriptedPlayer::waveSweeping(const LevelControl& map) const {
  if (!map.wave) return false;
  for (const Wave* w : map.wave->waves)
    if (w)
      for (const engine::BoxCollider* c : w->colliders)
        if (c && c->isActiveAndEnabled()) return true;
  return false;
}

bool ScriptedPlayer::waveComing(const LevelControl& map, glm::vec3 pos) const {
  const WavesControl* waves = map.wave;
  if (!waves) return false;
  bool sweeping = false;
  float rear = -std::numeric_limits<float>::infinity();  // the wave's edge nearest the spawn
  for (const Wave* w : waves->waves) {
    if (!w) continue;
    for (const engine::BoxCollider* c : w->colliders) {
      if (!c || !c->isActiveAndEnabled()) continue;
      sweeping = true;
      const glm::vec3 centre = w->transform().position() + c->center;
      rear = std::max(rear, centre.x + 0.5f * c->size.x);
    }
  }
  return sweeping && rear > pos.x - kWaveClearance;
}

AIPosClimb* ScriptedPlayer::pickClimb(const LevelControl& map, glm::vec3 pos) const {
  if (!map.levelAis) return nullptr;
  AIPosClimb* best = nullptr;
  float bestCost = std::numeric_limits<float>::infinity();
  for (AIPosClimb* p : map.levelAis->posClimbs) {
    if (!p || !p->posTargetMove) continue;
    const glm::vec3 foot = p->transform().position();
    if (foot.x > pos.x + kClimbBehind) continue;
    // Going back costs a little more than going on: it gives up ground.
    const float cost = flatDistance(foot, pos) * (foot.x > pos.x ? 1.3f : 1.0f);
    if (cost < bestCost) {
      bestCost = cost;
      best = p;
    }
  }
  return best;
}

void ScriptedPlayer::play() {
  LevelControl& map = *Levels::Instance->CurLevel();
  const glm::vec3 pos = body_->transform().position();
  const double now = world().time().time;
  watchWave(map, pos, now);
  releaseJumpWhenDue(now);
  hopOverMud();
  if (escapeWave(map, pos, now)) return;
  maybeWalkToSpot(map, pos, now);
  maybeWalkToPortal(map, pos, now);
  if (walkOffTower(map, pos)) return;
  runToGoal(map, pos);
}

void ScriptedPlayer::watchWave(const LevelControl& map, glm::vec3 pos, double now) {
  const bool threat = waveThreat(map, pos);
  // A walk to a portal or a spot goes on once the wave has gone by.
  if (threat && (mode_ == Mode::Run || mode_ == Mode::GoBack || mode_ == Mode::GoNext ||
                 mode_ == Mode::GoEgg || mode_ == Mode::GoPad)) {
    climb_ = pickClimb(map, pos);
    if (onHighGround(pos)) {
      // Already on top of a tower, above any wave: stay there.
      mode_ = Mode::Hold;
      climb_ = nullptr;
    } else if (climb_) {
      mode_ = Mode::SeekClimb;
      modeSince_ = now;
      ++tally_.climbs;
    }
  }
  if (!threat && (mode_ == Mode::SeekClimb || mode_ == Mode::Climb || mode_ == Mode::Hold)) {
    // The wave has gone by: off the wall with a jump, then on to where it was going.
    if (body_->isClimbing()) tapJump();
    mode_ = walk_;
    climb_ = nullptr;
    path_.clear();
  }
}

void ScriptedPlayer::releaseJumpWhenDue(double now) {
  if (jumpUntil_ >= 0 && now >= jumpUntil_) {
    jumpUntil_ = -1;
    if (touch_->btnJump) touch_->btnJump->onPointerUp(engine::PointerEvent{});
  }
}

void ScriptedPlayer::hopOverMud() {
  // Mud holds a runner's feet, not one in the air: hop across it.
  if (body_->isGrounded() && body_->groundTag() == "Mud") tapJump();
}

bool ScriptedPlayer::escapeWave(const LevelControl& map, glm::vec3 pos, double now) {
  switch (mode_) {
    case Mode::SeekClimb:
      seekClimb(map, pos, now);
      return true;
    case Mode::Climb:
    case Mode::Hold:
      climbAboveWave(map, pos, now);
      return true;
    case Mode::Run:
    case Mode::GoBack:
    case Mode::GoNext:
    case Mode::GoEgg:
    case Mode::GoPad:
      break;
  }
  return false;
}

void ScriptedPlayer::seekClimb(const LevelControl& map, glm::vec3 pos, double now) {
  if (body_->isClimbing()) {
    mode_ = Mode::Climb;
    setStick(glm::vec2(0, 1));
    return;
  }
  const glm::vec3 foot = climb_->transform().position();
  if (now - modeSince_ > kSeekGiveUp) {
    climb_ = pickClimb(map, pos);
    modeSince_ = now;
    if (!climb_) {
      mode_ = Mode::Run;
      return;
    }
  }
  if (flatDistance(foot, pos) < kFootReached) {
    // Into the wall: the climbing point's target lies on top of it.
    const glm::vec3 top = climb_->posTargetMove->position();
    steer(glm::vec3(top.x - foot.x, 0, top.z - foot.z));
  } else {
    steerTowards(pos, foot);
  }
}

void ScriptedPlayer::climbAboveWave(const LevelControl& map, glm::vec3 pos, double now) {
  if (!body_->isClimbing()) {
    // On top of the wall, or thrown off it: stand still up there, walk on when down.
    setStick(glm::vec2(0.0f));
    if (pos.y < 1.0f) {
      // Down on the floor with the wave still to come: to a wall again.
      if (!climb_) climb_ = pickClimb(map, pos);
      mode_ = climb_ ? Mode::SeekClimb : Mode::Run;
      modeSince_ = now;
    }
    return;
  }
  const float height = climb_ ? climb_->heightTarget + kClimbMargin : pos.y;
  // Climbing reads the stick's forward component only: push up, then hold still.
  if (pos.y < height) {
    mode_ = Mode::Climb;
    setStick(glm::vec2(0, 1));
  } else {
    mode_ = Mode::Hold;
    setStick(glm::vec2(0.0f));
  }
}

bool ScriptedPlayer::walkOffTower(const LevelControl& map, glm::vec3 pos) {
  if (body_->isGrounded() && body_->groundTag() == "Climbable" && pos.y > 2.0f) leavingTop_ = true;
  if (leavingTop_ && (body_->isClimbing() || (body_->isGrounded() && pos.y < 2.0f)))
    leavingTop_ = false;
  if (!leavingTop_) return false;
  // On top of a tower: walk off its far side and keep going until down, leaning towards the
  // middle of the strip (a path would lead back to the climb).
  const float side = pos.z - map.transform().position().z;
  steer(glm::vec3(-1.0f, 0, side > 0 ? -0.3f : 0.3f));
  return true;
}

void ScriptedPlayer::runToGoal(const LevelControl& map, glm::vec3 pos) {
  engine::CharacterTrigger* spot = mode_ == Mode::GoEgg
                                       ? static_cast<engine::CharacterTrigger*>(egg_)
                                   : mode_ == Mode::GoPad ? pad_
                                                          : nullptr;
  if (spot && (world().time().time - spotSince_ > kSpotGiveUp ||
               PlayerControl::instance->GetSpeed() > kSpotTopSpeed)) {
    // Taking too long, or too fast now (a pad's grant): on with the run.
    leaveSpot();
    spot = nullptr;
  }
  if (spot) {
    glm::vec3 target = spot->transform().position();
    target.y = pos.y;
    if (pad_ && padStepOff_) {
      // Off the pad towards the middle of the strip, to step onto it again.
      target.z += target.z > map.transform().position().z ? -kPadStepOff : kPadStepOff;
      if (flatDistance(pos, target) < kCornerReached) padStepOff_ = false;
    } else if (spot->contains(*body_) && (mode_ == Mode::GoPad || standsInEgg(pos))) {
      // Arrived, and the spot's screen or offer has had its turn. One of two ads watched on
      // a pad: off and on again for the next; otherwise on.
      if (pad_ && pad_->adsNow > 0 && padVisits_ < kPadVisits) {
        padStepOff_ = true;
        ++padVisits_;
      } else {
        leaveSpot();
      }
    }
    if (mode_ == Mode::GoEgg) {
      walkIntoEgg(pos, target);
      return;
    }
    if (mode_ == Mode::GoPad) {
      steerTowards(pos, target);
      checkStuck(pos);
      return;
    }
  }
  const Portals& portals = portalsOf(map);
  const std::optional<glm::vec3>& behind = mode_ == Mode::GoNext   ? portals.next
                                           : mode_ == Mode::GoBack ? portals.previous
                                                                   : std::nullopt;
  if (behind) {
    // Into the portal along the mesh: its volume holds the floor point the path ends at.
    steerTowards(pos, *behind);
    checkStuck(pos);
    return;
  }
  glm::vec3 goal;
  float through = -1.0f;  // the way through the goal's portal, along x
  if (portals.end) {
    goal = *portals.end;
    // Past the end portal without having entered it (over it from a tower top, say): back
    // through it for the map's cups.
    if (pos.x < goal.x - 1.0f) through = 1.0f;
  } else {
    goal = map.posEnd ? map.posEnd->position() : pos + glm::vec3(-10, 0, 0);
  }
  if (std::abs(pos.x - goal.x) < 3.0f) {
    // At the portal: straight through it, whatever the path says.
    steer(glm::vec3(through, 0, 0));
  } else {
    steerTowards(pos, goal);
  }
  checkStuck(pos);
}

const ScriptedPlayer::Portals& ScriptedPlayer::portalsOf(const LevelControl& map) {
  if (portals_.map == &map) return portals_;
  portals_ = Portals{};
  portals_.map = &map;
  if (auto* p = map.gameObject().getComponentInChildren<PortalEnd>())
    portals_.end = p->transform().position();
  if (auto* p = map.gameObject().getComponentInChildren<PortalNextLevel>())
    portals_.next = p->transform().position();
  if (auto* p = map.gameObject().getComponentInChildren<PortalPreviousLevel>())
    portals_.previous = p->transform().position();
  return portals_;
}

bool ScriptedPlayer::onHighGround(glm::vec3 pos) const {
  return body_->isGrounded() && body_->groundTag() == "Climbable" && pos.y >= kHighGround;
}

void ScriptedPlayer::maybeWalkToPortal(const LevelControl& map, glm::vec3 pos, double now) {
  if (mode_ != Mode::Run || walk_ != Mode::Run || !map.posSpawn ||
      flatDistance(pos, map.posSpawn->position()) >= kAtSpawn)
    return;
  const Levels& levels = *Levels::Instance;
  if (levels.isCanGoNext() && !cameBack_) {
    walk_ = mode_ = Mode::GoNext;
    return;
  }
  // Now and then, fresh at the spawn of a map past the first, back to the previous map.
  if (levels.curIndex > 0 && now - lastGoBack_ > kGoBackPause) {
    lastGoBack_ = now;
    if (random_.value01() < kGoBackChance) walk_ = mode_ = Mode::GoBack;
  }
}

void ScriptedPlayer::maybeWalkToSpot(const LevelControl& map, glm::vec3 pos, double now) {
  if (mode_ != Mode::Run || walk_ != Mode::Run || !map.posSpawn || now < nextSpot_ ||
      flatDistance(pos, map.posSpawn->position()) >= kAtSpawn)
    return;
  nextSpot_ = now + random_.rangeFloat(kSpotPause * 0.5f, kSpotPause * 1.5f);
  TriggerPetShop* egg = map.gameObject().getComponentInChildren<TriggerPetShop>();
  TriggerAds* pad = map.gameObject().getComponentInChildren<TriggerAds>();
  const bool rewardedReady = AdsControl::Instance && AdsControl::Instance->CheckRW();
  const int cups = PointControl::Instance ? PointControl::Instance->cups : 0;
  // Too fast, a spot cannot be stood in, only run through again and again.
  const bool slow = PlayerControl::instance->GetSpeed() <= kSpotTopSpeed;
  pad_ = pad && slow && rewardedReady && random_.value01() < kPadChance ? pad : nullptr;
  const float roll = random_.value01();
  egg_ = egg && PetsControl::instance && PetsControl::instance->petShop && slow &&
                 ((cups >= egg->value && roll < kEggChance) ||
                  (rewardedReady && roll < kFreeEggChance))
             ? egg
             : nullptr;
  // The egg first, then the pad: its grant is a speed at which no one stops in an egg.
  if (pad_) {
    padStepOff_ = false;
    padVisits_ = 0;
    ++tally_.speedPads;
  }
  eggDone_ = false;
  if (pad_ || egg_) {
    walk_ = mode_ = egg_ ? Mode::GoEgg : Mode::GoPad;
    gliding_ = false;
    spotSince_ = now;
    path_.clear();
  }
}

bool ScriptedPlayer::standsInEgg(glm::vec3 pos) const {
  // Still gliding on (a granted speed is fast), the player would leave the spot and the shop.
  return egg_ && flatDistance(pos, egg_->transform().position()) < kSpotMiddle &&
         glm::length(body_->velocity()) < kStandingSpeed;
}

void ScriptedPlayer::walkIntoEgg(glm::vec3 pos, glm::vec3 egg) {
  const glm::vec3 v = body_->velocity();
  const float moving = glm::length(glm::vec2(v.x, v.z));
  // Steering runs at full speed at once; only letting go slows the player down, so it lets go
  // where the glide ends in the egg, and waits for the glide to end.
  if (gliding_ && moving > kStandingSpeed) {
    setStick(glm::vec2(0.0f));
    return;
  }
  gliding_ = false;
  const float speed = PlayerControl::instance->GetSpeed();
  const float glide = speed * speed / (2 * body_->deceleration) + speed / 60;
  const glm::vec2 to(egg.x - pos.x, egg.z - pos.z);
  if (glm::length(to) <= glide + kSpotMiddle * 0.5f && moving > 0.5f * speed) {
    // Heading at the egg: how far to the side of its middle the glide would pass.
    const float aside = std::abs(to.x * v.z - to.y * v.x) / moving;
    if (aside < kSpotMiddle * 0.5f) {
      gliding_ = true;
      setStick(glm::vec2(0.0f));
      return;
    }
  }
  steerTowards(pos, egg);
  checkStuck(pos);
}

void ScriptedPlayer::leaveSpot() {
  if (mode_ == Mode::GoEgg && pad_) {
    // The egg done, on to the pad.
    egg_ = nullptr;
    gliding_ = false;
    walk_ = mode_ = Mode::GoPad;
    path_.clear();
    return;
  }
  // Done here: on through the next-map portal when a higher map is open, else to the end.
  const bool onward = Levels::Instance->isCanGoNext() && !cameBack_;
  walk_ = mode_ = onward ? Mode::GoNext : Mode::Run;
  pad_ = nullptr;
  egg_ = nullptr;
  gliding_ = false;
  path_.clear();
}

bool ScriptedPlayer::answerShop() {
  PetShop* shop = PetsControl::instance ? PetsControl::instance->petShop : nullptr;
  if (!shown(shop)) return false;
  // Walking in: on to the egg's middle first, or the shop would close again at the edge.
  if (mode_ == Mode::GoEgg && egg_) {
    if (!standsInEgg(body_->transform().position())) return false;
    leaveSpot();  // arrived: the shop now, then on
  }
  if (answer_ && screen_ == shop) return retryAnswer();
  if (!reactTo(shop, 0.8, 2.0)) return true;
  auto close = [this, shop] {
    return press(world().find("ButtonClose"), [shop] { shop->ButtonClose(); });
  };
  const int cups = PointControl::Instance ? PointControl::Instance->cups : 0;
  if (eggDone_) return give(close);
  eggDone_ = true;
  if (cups >= shop->value)
    return give([this, shop] {
      if (!press(world().find("ButtonRoll"), [shop] { shop->ButtonRoll(); })) return false;
      ++tally_.eggsBought;
      eggRewarded_ = false;
      return true;
    });
  if (AdsControl::Instance && AdsControl::Instance->CheckRW())
    return give([this, shop] {
      if (!press(world().find("ButtonRewardRoll"), [shop] { shop->ButtonRewardRoll(); }))
        return false;
      eggRewarded_ = true;
      return true;
    });
  return give(close);
}

bool ScriptedPlayer::answerClaim() {
  PetShop* shop = PetsControl::instance ? PetsControl::instance->petShop : nullptr;
  PopupClaim* claim = shop ? shop->popupClaim : nullptr;
  if (!shown(claim)) return false;
  if (answer_ && screen_ == claim) return retryAnswer();
  if (screen_ != claim && eggRewarded_) {
    // The reward was earned: the pet is hatching.
    ++tally_.eggsRewarded;
    eggRewarded_ = false;
  }
  // Long enough to watch the egg open.
  if (!reactTo(claim, 2.0, 3.5)) return true;
  return give(
      [this, claim] { return press(world().find("BtnClaim"), [claim] { claim->Hide(); }); });
}

void ScriptedPlayer::maybeOpenSettings() {
  const double now = world().time().time;
  if (settingsDone_) return;
  if (settingsAt_ == 0) settingsAt_ = now + random_.rangeFloat(20, 90);
  if (now < settingsAt_ || mode_ != Mode::Run) return;
  PopupSetting* popup = settingsPopup();
  if (!popup || !popup->pauseButton) return;
  if (press(&popup->pauseButton->gameObject(), [popup] { popup->Open(); })) {
    settingsDone_ = true;
    ++tally_.settingsOpened;
  }
}

PopupSetting* ScriptedPlayer::settingsPopup() {
  if (!settings_) settings_ = world().findObjectOfType<PopupSetting>(true);
  return settings_;
}

bool ScriptedPlayer::answerSettings() {
  PopupSetting* popup = settingsPopup();
  if (!shown(popup)) return false;
  if (!popup->IsOpen()) return true;  // on its way out
  if (answer_ && screen_ == popup) return retryAnswer();
  if (!reactTo(popup, 1.0, 2.5)) return true;
  SliderPro* sliders[] = {popup->sens, popup->music, popup->fx};
  SliderPro* slider = sliders[random_.rangeInt(0, 2)];
  // Not far from where it stands: a player tunes a setting, it does not throw it away.
  if (slider)
    dragSlider(*slider, std::clamp(slider->Value() + random_.rangeFloat(-0.3f, 0.3f), 0.1f, 1.0f));
  return give([this, popup] {
    return press(world().find("BtnCloseSetting"), [popup] { popup->Close(); });
  });
}

void ScriptedPlayer::dragSlider(SliderPro& slider, float to) {
  auto* events = world().system<engine::UiEventSystem>();
  auto* rect = slider.gameObject().getComponent<engine::RectTransform>();
  if (!events || !rect) return;
  const engine::UiRect r = rect->screenRect();
  auto at = [&r](float f) { return glm::vec2(r.min.x + f * r.size().x, r.center().y); };
  const glm::vec2 from = at(slider.Value());
  // Only where the finger lands on the slider (a screen of no size has nothing under it).
  engine::GameObject* hit = events->raycast(from);
  bool onSlider = false;
  for (engine::Transform* t = hit ? &hit->transform() : nullptr; t && !onSlider; t = t->parent())
    onSlider = t == &slider.transform();
  if (!onSlider) return;
  const int finger = 7;  // not the mouse, not a touch the controls hold
  events->pointerDown(finger, from);
  events->pointerMove(finger, at((slider.Value() + to) * 0.5f));
  events->pointerMove(finger, at(to));
  events->pointerUp(finger, at(to));
}

void ScriptedPlayer::steerTowards(glm::vec3 pos, glm::vec3 goal) {
  const double now = world().time().time;
  if (now < sidestepUntil_) {
    steer(sidestep_);
    return;
  }
  if (now >= nextPath_ || flatDistance(goal, pathGoal_) > 0.5f || corner_ >= path_.size()) {
    nextPath_ = now + kPathRefresh;
    pathGoal_ = goal;
    path_.clear();
    corner_ = 0;
    if (engine::NavMesh* mesh = meshOf(*Levels::Instance->CurLevel()))
      mesh->findPath(pos, goal, path_);
    corner_ = path_.empty() ? 0 : 1;
  }
  while (corner_ < path_.size() && flatDistance(pos, path_[corner_]) < kCornerReached) ++corner_;
  const glm::vec3 to = corner_ < path_.size() ? path_[corner_] : goal;
  steer(glm::vec3(to.x - pos.x, 0, to.z - pos.z));
}

void ScriptedPlayer::steer(glm::vec3 d) {
  d.y = 0;
  const float len = glm::length(d);
  if (len < 1e-4f || !steer_) {
    setStick(glm::vec2(0.0f));
    return;
  }
  d /= len;
  // The stick is read in the camera's frame: undo that turn.
  const glm::vec3 forward = steer_->worldDirection(glm::vec2(0, 1));
  const glm::vec3 right = steer_->worldDirection(glm::vec2(1, 0));
  setStick(glm::vec2(glm::dot(d, right), glm::dot(d, forward)));
}

void ScriptedPlayer::setStick(glm::vec2 stick) {
  if (!touch_ || !touch_->joystick) return;
  // Moving the stick lays out its handle: leave it be when it already points there.
  const glm::vec2 d = touch_->joystick->direction() - stick;
  if (glm::dot(d, d) < 1e-10f) return;
  touch_->joystick->setExternalDirection(stick);
}

void ScriptedPlayer::releaseControls() {
  setStick(glm::vec2(0.0f));
  if (jumpUntil_ >= 0 && touch_ && touch_->btnJump)
    touch_->btnJump->onPointerUp(engine::PointerEvent{});
  jumpUntil_ = -1;
}

void ScriptedPlayer::tapJump() {
  if (!touch_ || !touch_->btnJump || jumpUntil_ >= 0) return;
  touch_->btnJump->onPointerDown(engine::PointerEvent{});
  jumpUntil_ = world().time().time + kJumpHold;
}

void ScriptedPlayer::checkStuck(glm::vec3 pos) {
  const double now = world().time().time;
  if (now < stuckCheck_) return;
  const bool stuck = flatDistance(pos, stuckFrom_) < kStuckDistance && body_->isGrounded();
  stuckFrom_ = pos;
  stuckCheck_ = now + kStuckWindow;
  if (!stuck) {
    stuckCount_ = 0;
    return;
  }
  // Over a low block first; then a step aside and a fresh path.
  ++stuckCount_;
  tapJump();
  if (stuckCount_ >= 2) {
    const float side = random_.value01() < 0.5 ? -1.0f : 1.0f;
    sidestep_ = glm::vec3(0.3f, 0, side);
    sidestepUntil_ = now + 0.5;
    path_.clear();
  }
}
