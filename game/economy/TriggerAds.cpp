/*
 * Turns completed rewarded advertisements into points by counting them on a pad. Stepping on
 * disables the player's collider, hides and resets the input and asks AdsManager for an ad. The
 * reward callback logs and then calls CountAds, which grants through PointControl; the other
 * callback shows the controls again. Stepping off turns the collider back on.
 */
#include "game/economy/TriggerAds.h"

#include "engine/input/InputSource.h"
#include "engine/physics/CharacterBody.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/util/DecimalText.h"
#include "game/ads/placements/AdsManager.h"
#include "game/economy/PointControl.h"
#include "game/gameplay/Character.h"
#include "game/gameplay/Levels.h"
#include "game/gameplay/PlayerControl.h"
#include "game/gameplay/UiManager.h"
#include "game/services/FirebaseAnalyticsControl.h"

namespace {

engine::CharacterBody* PlayerBody() {
  Character* c = PlayerControl::instance ? PlayerControl::instance->curChar : nullptr;
  return c ? c->body() : nullptr;
}

// A float in its shortest form: whole counts print without decimals ("0", "1", "1.5").
std::string Shortest(float v) {
  return engine::shortestDecimal(v);
}

}  // namespace

std::string TriggerAds::LabelText(float now, int target) {
  return Shortest(now) + "/<color=yellow>" + std::to_string(target) + "</color>";
}

void TriggerAds::start() {
  adsNow = 0;
  WriteLabel();
}

void TriggerAds::WriteLabel() {
  if (textCount) textCount->text = LabelText(adsNow, adsCount);
}

void TriggerAds::onCharacterEnter(engine::CharacterBody& c) {
  engine::CharacterBody* player = PlayerBody();
  if (&c != player) return;
  player->setColliderEnabled(false);
  if (UiManager::instance) UiManager::instance->ShowInput(false);
  if (PlayerControl::instance && PlayerControl::instance->input)
    PlayerControl::instance->input->reset();
  // Counted from one (curIndex 0 gives 1, as does a scene without Levels) and captured by value,
  // so the report names the map on which the ad was requested.
  const int map = Levels::Instance ? Levels::Instance->curIndex + 1 : 1;
  if (!AdsManager::instance) {
    if (UiManager::instance) UiManager::instance->ShowInput(true);
    return;
  }
  AdsManager::instance->ShowRewaredAds(
      [this, map] {
        // Logged before CountAds raises the count: with adsCount 2 the two reports carry 0 and 1.
        if (FirebaseAnalyticsControl::Instance)
          FirebaseAnalyticsControl::Instance->LogEventRWSpeedMap(map, static_cast<int>(adsNow));
        CountAds();
      },
      AdsPos::rwTrigger,
      [] {
        if (UiManager::instance) UiManager::instance->ShowInput(true);
      });
}

void TriggerAds::onCharacterExit(engine::CharacterBody& c) {
  if (&c == PlayerBody()) c.setColliderEnabled(true);
}

void TriggerAds::CountAds() {
  adsNow += 1;
  if (adsNow == static_cast<float>(adsCount)) {
    if (PointControl::Instance) PointControl::Instance->AddPoint(addCount);
    // Reset before WriteLabel, so with adsCount 2 the label goes 0/2, 1/2, 0/2 and does not show
    // 2/2.
    adsNow = 0;
    ++grants;
  }
  WriteLabel();
}
