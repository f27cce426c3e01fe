/*
 * Keeps the chain of maps in step with the player: hands out tuning, switches maps on and off
 * around the current one, moves the player between them, feeds the race bar and counts days of
 * play. awake publishes Instance and reads the unlocked count; start then tunes the maps before
 * InitRace starts their waves. Every move sets curIndex first and then goes through GoToLevel,
 * which rebinds everything to that index and respawns the player. unlockedLevels is stored, while
 * curIndex begins at 0 again on each launch.
 */
#include "game/gameplay/Levels.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <optional>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/store/Store.h"
#include "engine/store/StoreReader.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/util/Json.h"
#include "game/economy/PointControl.h"
#include "game/gameplay/AIsControl.h"
#include "game/gameplay/AiSmartBehaviour.h"
#include "game/gameplay/Character.h"
#include "game/gameplay/LevelControl.h"
#include "game/gameplay/PlayerControl.h"
#include "game/gameplay/UiManager.h"
#include "game/gameplay/WavesControl.h"
#include "game/services/AudioControl.h"
#include "game/services/FirebaseAnalyticsControl.h"
#include "game/startup/RemoteConfigController.h"
#include "game/ui/PopupUnlockMap.h"
#include "sdk/device/SystemDeviceClock.h"
#include "sdk/gadsme/GadsmeSdk.h"

Levels* Levels::Instance = nullptr;

namespace {

const char* kUnlockedLevels = "UnlockedLevels";
const char* kFirstPlayDate = "FIRST_PLAY_DATE_KEY";
const char* kTotalDaysPlayed = "TOTAL_DAYS_PLAYED_KEY";
const char* kLastShowRate = "LAST_SHOW_RATE";

std::chrono::sys_days calendarDay(int y, int m, int d) {
  using namespace std::chrono;
  // Going through sys_days lets two dates be subtracted as whole days across month and year ends.
  return sys_days{year{y} / month{static_cast<unsigned>(m)} / day{static_cast<unsigned>(d)}};
}

// "yyyy-MM-dd" as a calendar day; none for any other text or an impossible date.
std::optional<std::chrono::sys_days> parseDate(const std::string& text) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  // The trailing %c catches leftover text: it must not match, so exactly 3 conversions are wanted.
  // The length check also refuses unpadded dates such as "2024-3-5".
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3)
    return std::nullopt;
  using namespace std::chrono;
  year_month_day ymd{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
  // Numbers that scan well can still name no real day, such as month 13 or February 30.
  if (!ymd.ok()) return std::nullopt;
  return sys_days{ymd};
}

std::string formatDate(const sdk::LocalDateTime& t) {
  char buf[16];
  // The zero padding matters: parseDate accepts only ten characters.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.year, t.month, t.day);
  return buf;
}

}  // namespace

void Levels::awake() {
  Instance = this;
  curIndex = 0;
  auto* store = world().service<engine::Store>();
  unlockedLevels =
      store ? engine::StoreReader(*store, world().log()).getInt(kUnlockedLevels, 1, 1, INT_MAX) : 1;
  if (auto* inScene = world().service<sdk::GadsmeSdk>())
    inScene->SetMainCamera(world().findObjectOfType<engine::Camera>(true));
}

void Levels::onDestroy() {
  // Another Levels may have taken over Instance in its awake; its pointer must survive this one's
  // destruction.
  if (Instance == this) Instance = nullptr;
}

void Levels::start() {
  if (RemoteConfigController::instance) {
    datas = LevelData::ParseList(RemoteConfigController::instance->dataLevelConfig, &world().log());
  } else {
    world().log().warning("No remote configuration: using the default level data");
    datas.clear();
  }
  int d = static_cast<int>(datas.size());
  int f = static_cast<int>(defaulData.size());
  int l = Count();
  // The remote list covers the first maps and the defaults fill in the rest by the same index.
  // With 3 remote entries, 5 defaults and 4 maps, maps 0 to 2 use datas and map 3 uses
  // defaulData[3]; entries beyond the chain are ignored.
  for (int i = 0; i < std::min(d, l); ++i)
    if (_levels[i]) _levels[i]->Init(datas[i], i + 1);
  if (f > d)
    for (int i = d; i < std::min(f, l); ++i)
      if (_levels[i]) _levels[i]->Init(defaulData[i], i + 1);
  // The map chain is known only now. A count beyond it (stored by a build with more maps, or
  // damaged) is held to it here and left as stored until the next unlock writes it.
  if (l > 0 && unlockedLevels > l) {
    world().log().warning("UnlockedLevels " + std::to_string(unlockedLevels) + " is beyond the " +
                          std::to_string(l) + " maps; using " + std::to_string(l));
    // With 12 stored on a chain of 8, GoToUnlockedLevel would otherwise set curIndex to 11, where
    // there is no map.
    unlockedLevels = l;
  }
  // Comes after the Init calls, because it starts waves that need their timing. StartCheck
  // likewise needs the checkpoint that Init loaded.
  InitRace();
  if (LevelControl* cur = CurLevel()) cur->StartCheck();
  TrackUserPlay();
}

void Levels::update() {
  // player stays null until InitRace has found the character.
  if (player) UpdateRace(0, player->position());
}

LevelControl* Levels::GetLevel(int level) const {
  // Callers lean on the null result at the ends of the chain: the next map after the last one and
  // the unlock map when all are unlocked are both looked up without a check of their own.
  if (level < 0 || level >= Count()) return nullptr;
  return _levels[static_cast<std::size_t>(level)];
}

float Levels::GetCurentScore() const {
  LevelControl* cur = CurLevel();
  return cur ? cur->maxPoint : 0;
}

float Levels::GetPreviousScore() const {
  if (curIndex <= 0) return 0;
  LevelControl* prev = GetLevel(curIndex - 1);
  return prev ? prev->maxPoint : 0;
}

float Levels::GetReachPoint() const {
  LevelControl* cur = CurLevel();
  return cur ? cur->reachPoint : 0;
}

void Levels::InitRace() {
  for (int i = 0; i < Count(); ++i) {
    LevelControl* map = _levels[static_cast<std::size_t>(i)];
    if (!map) continue;
    // With curIndex 3, maps 1 to 5 are active and their waves run; the others are switched off and
    // their waves stopped.
    if (i >= curIndex - 2 && i <= curIndex + 2) {
      map->gameObject().setActive(true);
      if (map->wave) map->wave->CallWave();
    } else {
      map->gameObject().setActive(false);
      if (map->wave) map->wave->StopWave();
    }
    if (i == curIndex) {
      map->ShowAds();
    } else {
      map->HideAds();
    }
  }
  LevelControl* cur = CurLevel();
  if (!cur) return;
  if (cur->levelAis) {
    const auto& ais = cur->levelAis->ais;
    for (std::size_t k = 0; k < ais.size(); ++k) {
      if (ais[k]) ais[k]->InitRace(static_cast<int>(k) + 1, curIndex);
      // Marker 0 belongs to the player, so climber k uses marker k + 1. A climber without a marker
      // or an icon still gets its InitRace call above.
      std::size_t marker = k + 1;
      if (marker < itemsBarRace.size() && itemsBarRace[marker] && k < cur->spriteAis.size()) {
        itemsBarRace[marker]->sprite = cur->spriteAis[k];
        // Follows the sprite change, since the size is taken from the new picture.
        itemsBarRace[marker]->setNativeSize();
      }
    }
  }
  if (PlayerControl::instance && PlayerControl::instance->curChar)
    player = &PlayerControl::instance->curChar->transform();
  // The end lies at the smaller x, because maps run towards negative x. A map without one of these
  // points keeps the previous bound.
  if (cur->posEnd) minWorldX = cur->posEnd->position().x;
  if (cur->posSpawn) maxWorldX = cur->posSpawn->position().x;
}

void Levels::UpdateRace(int index, glm::vec3 pos) {
  if (index < 0 || index >= static_cast<int>(itemsBarRace.size())) return;
  engine::Image* image = itemsBarRace[static_cast<std::size_t>(index)];
  auto* item = image ? image->gameObject().getComponent<engine::RectTransform>() : nullptr;
  if (!item) return;
  float t = 0;
  // t is 0 at the spawn and 1 at the end. With the spawn at 0, the end at -400 and pos.x at -100,
  // t is 0.25, a quarter of the way from minRect to maxRect. The clamp keeps the marker on the
  // bar, and the test avoids dividing by zero when both bounds are equal, as they are before
  // InitRace binds a map.
  if (maxWorldX != minWorldX)
    t = std::clamp((pos.x - maxWorldX) / (minWorldX - maxWorldX), 0.0f, 1.0f);
  item->anchoredPosition.x = minRect + (maxRect - minRect) * t;
}

void Levels::GoToLevel(Action act) {
  if (AudioControl::Instance) AudioControl::Instance->PlayTeleport();
  // Runs before the respawn so that the destination map is active when the player arrives.
  InitRace();
  // `act` is handed on to the respawn; without a PlayerControl it is never run.
  if (PlayerControl::instance) PlayerControl::instance->Respawn(std::move(act));
  if (UiManager::instance) {
    // Clears the wave notices that may still show from the map just left.
    UiManager::instance->ShowNoticeWave(false);
    UiManager::instance->ShowNoticeWaveLevel(0, false);
  }
}

bool Levels::GoToNextLevel(Action act) {
  // On the last map the target is the map itself. With 3 maps unlocked and curIndex 2 on a longer
  // chain, the target 3 is still locked and the unlock screen opens instead.
  int target = std::min(curIndex + 1, Count() - 1);
  if (target < unlockedLevels) {
    curIndex = target;
    if (FirebaseAnalyticsControl::Instance)
      FirebaseAnalyticsControl::Instance->LogEventPass(curIndex, true);
    GoToLevel(std::move(act));
    return true;
  }
  return UnLockLevel(std::move(act));
}

// Does not move the player and never runs the action; curIndex and unlockedLevels stay as they
// are.
bool Levels::UnLockLevel(Action /*act*/) {
  LevelControl* next = GetLevel(curIndex + 1);
  int cups = PointControl::Instance ? PointControl::Instance->cups : 0;
  // Holding exactly unlockCup cups is enough. Without a next map the answer is false.
  bool enough = next && cups - next->unlockCup >= 0;
  if (!enough && FirebaseAnalyticsControl::Instance)
    FirebaseAnalyticsControl::Instance->LogEventPass(curIndex + 1, false);
  if (UiManager::instance) {
    UiManager::instance->isEnd = false;
    // Opens whether or not the cups suffice.
    if (UiManager::instance->popupUnlock) UiManager::instance->popupUnlock->Open();
  }
  return enough;
}

void Levels::UnlockLevelRw(Action act) {
  if (FirebaseAnalyticsControl::Instance)
    FirebaseAnalyticsControl::Instance->LogEventPass(curIndex, true);
  // Makes no cup check of its own. The cap keeps a call with every map unlocked from counting past
  // the chain.
  unlockedLevels = std::min(unlockedLevels + 1, Count());
  if (auto* store = world().service<engine::Store>())
    store->setInt(kUnlockedLevels, unlockedLevels);
  // The destination follows from the unlocked count, not from where the player stood: going from 3
  // to 4 unlocked maps leads to index 3.
  curIndex = unlockedLevels - 1;
  GoToLevel(std::move(act));
}

void Levels::GoToUnlockedLevel(Action act) {
  curIndex = unlockedLevels - 1;
  GoToLevel(std::move(act));
}

void Levels::GoToPreviousLevel(Action act) {
  if (curIndex <= 0) {
    world().log().warning("GoToPreviousLevel on the first map ignored");
    // `act` is dropped here, so a caller must not wait for it on the first map.
    return;
  }
  curIndex -= 1;
  GoToLevel(std::move(act));
}

sdk::LocalDateTime Levels::GetTime() const {
  if (auto* clock = world().service<sdk::DeviceClock>()) return clock->now();
  return sdk::SystemDeviceClock().now();
}

void Levels::TrackUserPlay() {
  auto* store = world().service<engine::Store>();
  if (!store) {
    // Without a store no day can be remembered, so each launch counts as the first.
    day = 1;
    return;
  }
  int n = engine::StoreReader(*store, world().log()).getInt(kTotalDaysPlayed, 1, 1, INT_MAX);
  sdk::LocalDateTime now = GetTime();
  if (store->hasKey(kFirstPlayDate)) {
    auto first = parseDate(store->getString(kFirstPlayDate));
    if (first) {
      // Whole calendar days, whatever the hour: first played on January 30 and now on February 2
      // gives 3, which makes this day 4.
      auto d = static_cast<int>((calendarDay(now.year, now.month, now.day) - *first).count());
      // The count only rises. A device clock set back gives a smaller d and leaves the stored
      // number alone.
      if (n < d + 1) {
        store->setInt(kTotalDaysPlayed, d + 1);
        n = d + 1;
      }
    } else {
      world().log().warning("FIRST_PLAY_DATE_KEY is not a date; the day count stays at " +
                            std::to_string(n));
    }
  } else {
    // No first date yet, so the count restarts at 1 whatever total was stored.
    store->setString(kFirstPlayDate, formatDate(now));
    store->setInt(kTotalDaysPlayed, 1);
    n = 1;
  }
  day = n;
}

bool Levels::IsShowedRateToday() {
  auto* store = world().service<engine::Store>();
  // The default of 1 is what makes day 1 answer true. On day 3 with 1 stored, the first call
  // stores 3 and answers false, and later calls that day answer true. TrackUserPlay must have set
  // `day` before.
  int last = store ? store->getInt(kLastShowRate, 1) : 1;
  if (last < day && store) store->setInt(kLastShowRate, day);
  return last >= day;
}

void Levels::DebugData() const {
  // Covers only the remote list, not the defaults. The member names match those ParseList reads,
  // so the logged text has the form of a level document.
  engine::json::Json list = engine::json::Json::array();
  for (const LevelData& d : datas)
    list.push_back({{"maxPoint", d.maxPoint},
                    {"addPopint", d.addPopint},
                    {"reachPoint", d.reachPoint},
                    {"addCup", d.addCup},
                    {"unlockCup", d.unlockCup},
                    {"waveSequence", d.waveSequence},
                    {"waveNotice", d.waveNotice}});
  world().log().info(list.dump());
}
