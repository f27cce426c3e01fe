#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "game/gameplay/LevelData.h"
#include "sdk/device/DeviceClock.h"

namespace engine {
class Image;
class Transform;
}  // namespace engine

class LevelControl;

// The chain of maps and the player's place in it: the level tuning, the current and unlocked
// maps, the moves between maps, the active window (the current map and two on each side run),
// the race bar and the day counter. One per game scene, reached through `Instance`.
// Map indices are 0-based; the map number shown and logged is index + 1.
class Levels : public engine::Component {
 public:
  using Action = std::function<void()>;

  static Levels* Instance;

  std::vector<LevelData> datas;        // parsed from the remote level tuning on the first frame
  std::vector<LevelData> defaulData;   // default tuning for the maps the remote list leaves out
  std::vector<LevelControl*> _levels;  // the maps in play order
  int curIndex = 0;                    // map the player is on; 0 at every launch
  int unlockedLevels = 1;              // maps unlocked, counted from the first; stored
  std::vector<engine::Image*> itemsBarRace;  // markers: 0 the player, k the k-th climber
  float minRect = 0;                         // anchored x of a marker at the start of the bar
  float maxRect = 0;                         // anchored x of a marker at the end of the bar
  float minWorldX = 0;                       // world x of the current map's end
  float maxWorldX = 0;                       // world x of the current map's spawn
  engine::Transform* player = nullptr;       // the player's character body
  int day = 1;  // calendar day since first play, 1 on the day of install

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  LevelControl* CurLevel() const { return GetLevel(curIndex); }
  // The map at a 0-based index; null outside the chain.
  LevelControl* GetLevel(int level) const;
  int Count() const { return static_cast<int>(_levels.size()); }
  // The first locked map; null when every map is unlocked.
  LevelControl* GetUnlockLevel() const { return GetLevel(unlockedLevels); }
  float GetCurentScore() const;
  // maxPoint of the previous map; 0 on the first.
  float GetPreviousScore() const;
  float GetReachPoint() const;

  // Applies the active window and binds the race bar to the current map.
  void InitRace();
  // Places race-bar marker `index` for a character at world position `pos`.
  void UpdateRace(int index, glm::vec3 pos);

  // Moves the player to map curIndex (set by the caller); `act` runs when the respawn is done.
  void GoToLevel(Action act);
  // Moves on to the next map when it is unlocked (the last map re-enters itself); otherwise
  // opens the unlock screen and answers whether the cups suffice.
  bool GoToNextLevel(Action act);
  // Opens the unlock screen for the next map; answers whether the cups suffice (none are spent).
  bool UnLockLevel(Action act);
  // Unlocks one more map, stores it and moves the player to the last unlocked map.
  void UnlockLevelRw(Action act);
  void GoToUnlockedLevel(Action act);
  // Back one map; refused on the first map.
  void GoToPreviousLevel(Action act);
  bool isCanGoNext() const { return curIndex + 1 < unlockedLevels; }

  // Counts the calendar day since first play into `day`. Called once, on the first frame.
  void TrackUserPlay();
  // Once-a-day guard of the rating prompt: false at most once per day, never on day 1; a false
  // answer marks the day as used.
  bool IsShowedRateToday();
  // The device's local date and time (the DeviceClock service; the system clock without one).
  sdk::LocalDateTime GetTime() const;
  // Writes datas to the log as JSON text.
  void DebugData() const;
};
