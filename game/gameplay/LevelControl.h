#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/gameplay/LevelData.h"

namespace engine {
class GameObject;
class ParticleEffect;
class TextMesh;
class Transform;
}  // namespace engine

class AIsControl;
class WavesControl;

// One map of the chain: its tuning, spawn and end, climbers, wave controller, signs, celebration
// and in-map advertising surface; and the three distance checkpoints reported to analytics.
// Checkpoint k is passed when the player is at world x < -100 k, on every map alike.
class LevelControl : public engine::Component {
 public:
  int level = 0;  // map number, 1 for the first map
  float maxPoint = 0;
  float addPopint = 0;
  float reachPoint = 0;
  int addCup = 0;
  int unlockCup = 0;
  engine::Transform* posSpawn = nullptr;
  AIsControl* levelAis = nullptr;
  std::vector<std::string> spriteAis;  // race-bar icons of the climbers, in the order of levelAis
  std::string front, back;             // the map's pictures for the unlock screen
  engine::Transform* posEnd = nullptr;
  WavesControl* wave = nullptr;
  engine::TextMesh* addCupText = nullptr;     // sign of the cups granted; may be absent
  engine::TextMesh* unlockCupText = nullptr;  // sign of the cups required; may be absent
  engine::ParticleEffect* _particleSystem = nullptr;
  engine::GameObject* adsObject = nullptr;

  int indexCheckPoint = 1;  // next checkpoint to pass, 1 to 3; 4 once all are passed
  bool isChecking = false;
  engine::RoutineHandle checkingRoutine;  // invalid while no loop runs

  // Stored key of this map's checkpoint: "check_point_level" + map number.
  std::string CheckPointKey() const;

  // Takes the map's tuning and number (1-based), writes the signs, times the waves and loads the
  // stored checkpoint. Called once per map by the catalogue on its first frame.
  void Init(const LevelData& data, int l);
  // The map-finish celebration: particles and their sound.
  void Congrat();
  void ShowAds();
  // Hides the advertising surface and stops the checkpoint tracking.
  void HideAds();
  // Tracks checkpoints unless all three are passed.
  void StartCheck();
  // Starts the checkpoint loop unless it runs or all are passed; at most one loop per map.
  void ContinueChecking();
  void StopChecking();
  // A checkpoint was passed: report, store, log, move on to the next. Called by the loop.
  void CheckPoint();

 private:
  engine::Routine CheckingLoop();
};
