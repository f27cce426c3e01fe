#pragma once

// Recording stand-ins for the game components that the level catalogue, the checkpoints and the
// points call but that are tested elsewhere.

#include <functional>
#include <string>
#include <vector>

#include "game/gameplay/Character.h"
#include "game/gameplay/PlayerControl.h"
#include "game/gameplay/UiManager.h"

// A character body whose movement state the test sets.
class ScriptedBody : public Character {
 public:
  bool moving = false;
  bool grounded = true;
  bool IsMoving() const override { return moving; }
  bool IsGrounded() const override { return grounded; }
};

class RecordingPlayer : public PlayerControl {
 public:
  int respawns = 0;
  std::function<void()> lastAct;
  void Respawn(std::function<void()> act) override {
    ++respawns;
    lastAct = std::move(act);
  }
};

class RecordingUi : public UiManager {
 public:
  std::vector<std::string> calls;
  void ShowNoticeWave(bool active) override {
    calls.push_back(std::string("wave ") + (active ? "on" : "off"));
  }
  void ShowNoticeWaveLevel(int level, bool active) override {
    calls.push_back("level " + std::to_string(level) + (active ? " on" : " off"));
  }
  void ShowAddCupsWin(int cups) override { calls.push_back("wins " + std::to_string(cups)); }
  void ShowNotEnough() override { calls.push_back("not enough"); }
};
