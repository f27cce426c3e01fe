#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// What a track drives on its target transform (all local to the target's parent).
enum class AnimatedProperty { Position, Scale, Rotation };

// One keyframed property of the animated object or of a named descendant. Keys are kept in
// ascending time; values between keys are interpolated linearly (rotations: slerp between the
// keys' euler angles turned into quaternions); before the first key and after the last the
// nearest key holds.
class AnimationTrack {
 public:
  struct Key {
    float time;       // seconds from the start of the clip
    glm::vec3 value;  // position / scale, or euler degrees for a rotation track
  };

  AnimationTrack(std::string target, AnimatedProperty property, std::vector<Key> keys);

  // Object name searched among the animated object's descendants; empty: the object itself.
  const std::string& target() const { return target_; }
  AnimatedProperty property() const { return property_; }
  const std::vector<Key>& keys() const { return keys_; }

  // Value at `time` seconds (position / scale tracks; euler degrees for rotation tracks).
  glm::vec3 sample(float time) const;
  // Rotation at `time` seconds (rotation tracks; identity for the others).
  glm::quat sampleRotation(float time) const;

 private:
  // Index i such that keys_[i].time <= time < keys_[i + 1].time, and the blend factor.
  std::size_t locate(float time, float& blend) const;

  std::string target_;
  AnimatedProperty property_;
  std::vector<Key> keys_;
  std::vector<glm::quat> rotations_;  // per key, rotation tracks only
};

// A named function called on the animated object's components when playback crosses `time`.
struct AnimationEvent {
  float time;  // seconds from the start of the clip, in [0, length]
  std::string function;
};

// A clip: a length, a loop flag, keyframed transform tracks and timed events. Immutable once
// shared with animators (they hold it through a shared pointer to const).
//
// JSON form (members looked up without regard to case):
//   {"name":"waves","length":6,"loop":false,
//    "tracks":[{"target":"Sweep","property":"position","keys":[[0,0,0,0],[6,-320,0,0]]}],
//    "events":[{"time":1.5,"function":"ShakeCam"},{"time":6,"function":"OnEndWave"}]}
// "property" is "position", "scale" or "rotation" (euler degrees); "target" and "loop" may be
// left out (self, false); "tracks" and "events" may be left out or empty.
class AnimationClip {
 public:
  AnimationClip() = default;
  AnimationClip(std::string name, float length, bool loop = false);

  // Parses and validates a clip; on a fault answers nullopt and, when `error` is given, a
  // message naming the clip (when known), the entry and the fault. Never throws.
  static std::optional<AnimationClip> fromJson(const nlohmann::json& json,
                                               std::string* error = nullptr);

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  // Seconds; negative or non-finite lengths are stored as 0 (a clip that ends at once).
  float length() const { return length_; }
  void setLength(float seconds);
  bool loop() const { return loop_; }
  void setLoop(bool loop) { loop_ = loop; }

  // Keys are sorted by time (stable, so equal times keep their order: a step in the curve).
  void addTrack(std::string target, AnimatedProperty property,
                std::vector<AnimationTrack::Key> keys);
  // Kept sorted by time; events at equal times fire in the order they were added.
  void addEvent(float time, std::string function);

  const std::vector<AnimationTrack>& tracks() const { return tracks_; }
  const std::vector<AnimationEvent>& events() const { return events_; }

 private:
  std::string name_;
  float length_ = 0;
  bool loop_ = false;
  std::vector<AnimationTrack> tracks_;
  std::vector<AnimationEvent> events_;
};

// "position" -> Position ... ; nullopt for anything else.
std::optional<AnimatedProperty> animatedPropertyFromName(const std::string& name);

}  // namespace engine
