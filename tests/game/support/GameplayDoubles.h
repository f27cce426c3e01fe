#pragma once

// Recording stand-ins for the game components that the level catalogue, the checkpoints and the
// points call but that are tested elsewhere.

#include <functional>
#include <string>
#include <vector>

#include "game/gameplay/Character.h"
#include "game/gameplay/PlayerControl.h"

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
    // Kept but not run: a test that wants the respawn to go on calls lastAct itself. A second
    // Respawn replaces the first callback.
    lastAct = std::move(act);
  }
};
