#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Component.h"

namespace engine {

class AnimationSystem;
class Transform;

// Plays named states (a clip and a speed) on its object, stepped in game time by the world's
// AnimationSystem (frame phase, after routines and delayed calls, before lateUpdate).
//
// Playback. A state runs from its start time towards the clip's length at
//   state speed × animator speed × the state's speed parameter (when it names one).
// A looping state starts a new pass each time it reaches the length; any other state stops at
// the length, holds its last pose and counts as finished (normalizedTime 1).
// Tracks set their targets' local position / scale / rotation every step; targets are found by
// name among the object's descendants when a state starts (empty name: the object itself).
//
// Events. Each event fires exactly once per pass when playback crosses its time, including
// events at 0 (they fire on the first step after play) and at the length. A long step fires
// every event it crosses, in time order, across as many passes as it covers. Events go to the
// object's AnimationEventReceiver components (see that header). If a handler stops or restarts
// the animator, or deactivates the object, the rest of that step is dropped.
//
// Activation. Deactivating the object (or disabling this component) stops playback at once:
// no further events, the pose stays where it was. Activating it again (or re-enabling)
// starts the default state from its beginning when one is set, else the animator stays
// stopped until the next play(). Parameters survive both.
class Animator : public Component {
 public:
  ~Animator() override;

  // Adds or replaces a state. speed: multiplier >= 0 (negative counts as 0). speedParameter:
  // name of a float parameter multiplied in (e.g. the climbing speed), empty for none.
  void addState(const std::string& name, std::shared_ptr<const AnimationClip> clip,
                float speed = 1.0f, std::string speedParameter = {});
  bool hasState(const std::string& name) const { return states_.count(name) != 0; }
  const AnimationClip* clip(const std::string& state) const;

  // State played from its beginning whenever the animator becomes active and enabled. Setting it
  // while active, enabled and stopped plays it at once. Empty: none.
  void setDefaultState(std::string name);
  const std::string& defaultState() const { return defaultState_; }

  // Plays a state from its beginning; if that state is already playing and not finished it goes
  // on undisturbed. Answers false (and logs a warning) for an unknown state or while the
  // animator is not active and enabled.
  bool play(const std::string& state);
  // Plays a state from normalizedTime × length (always restarts). [Limit: 0..1; a looping
  // state takes the fractional part, others are clamped]
  bool play(const std::string& state, float normalizedTime);
  // Stops playback (no further events); the pose stays.
  void stop();

  // Name of the playing state (finished non-looping states included); empty when stopped.
  const std::string& currentState() const { return current_ ? current_->name : empty_; }
  // True while a state plays and has not finished.
  bool isPlaying() const { return current_ && !finished_; }
  bool isPlaying(const std::string& state) const { return isPlaying() && current_->name == state; }
  // Completed passes plus the fraction of the current one (a finished clip answers 1); 0 when
  // stopped.
  float normalizedTime() const;
  // Seconds into the current pass.
  float stateTime() const { return static_cast<float>(time_); }

  // Overall playback speed multiplier. [Limit: >= 0; negative counts as 0]
  void setSpeed(float speed) { speed_ = speed > 0 ? speed : 0; }
  float speed() const { return speed_; }

  // Named parameters read by renderers and speed parameters; unknown names read as the fallback.
  void setFloat(const std::string& name, float value) { setFloat(parameterId(name), value); }
  float getFloat(const std::string& name, float fallback = 0.0f) const;
  // The same by a parameter's id, for callers that set one every step: the id is looked up
  // once (parameterId gives every animator the same id for a name), the step pays no string.
  static int parameterId(const std::string& name);
  void setFloat(int id, float value);
  float getFloat(int id, float fallback = 0.0f) const;
  void setBool(const std::string& name, bool value) { bools_[name] = value; }
  bool getBool(const std::string& name, bool fallback = false) const;

  // Advances playback by `dt` game seconds. Called by the AnimationSystem once per frame.
  void advance(double dt);

  void onEnable() override;
  void onDisable() override;

 private:
  friend class AnimationSystem;
  struct State {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    float speed;
    std::string speedParameter;
    int speedParameterId = -1;  // -1: none
  };

  void enterState(State& state, double time);
  void bindTargets();
  void applyPose();
  // Fires events with `from` < t <= `to` (`from` <= t when inclusive); false when a handler
  // changed the playback.
  bool fireEvents(double from, double to, bool inclusive, std::uint64_t generation);
  void dispatch(const AnimationClip& clip, const AnimationEvent& event);
  void forgetTarget(const Transform& target);

  std::unordered_map<std::string, State> states_;
  std::string defaultState_;
  State* current_ = nullptr;
  double time_ = 0;     // seconds into the current pass
  int passes_ = 0;      // completed passes of a looping state
  bool fresh_ = false;  // nothing stepped since play: events at the start time still due
  bool finished_ = false;
  std::uint64_t generation_ = 0;      // bumped by every play/stop, so a step sees handler changes
  std::vector<Transform*> bindings_;  // per track of the current clip; null when not found
  float speed_ = 1;
  struct FloatValue {
    float value = 0;
    bool set = false;
  };
  std::vector<FloatValue> floats_;  // by parameter id
  std::unordered_map<std::string, bool> bools_;
  std::set<std::string> unhandledReported_;

  AnimationSystem* system_ = nullptr;  // set while registered for stepping
  std::size_t slot_ = 0;

  static const std::string empty_;
};

}  // namespace engine
