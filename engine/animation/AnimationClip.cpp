/*
 * Turns JSON clip descriptions into checked keyframe data and answers what value a track has at a
 * given time. fromJson reads the name, then the length and loop flag, then passes each track and
 * event entry to a reader that checks it and adds it to the clip. A track sorts its keys and
 * prepares its quaternions once, when built, and both sampling methods rely on that order through
 * locate.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/util/JsonReader.h"

namespace engine {

// ---- tracks ----------------------------------------------------------------------------------

AnimationTrack::AnimationTrack(std::string target, AnimatedProperty property, std::vector<Key> keys)
    : target_(std::move(target)), property_(property), keys_(std::move(keys)) {
  // locate does a binary search over these keys, so they must be in order before any sampling. The
  // quaternions below are built after the sort so that index i means the same key in both lists.
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const Key& a, const Key& b) { return a.time < b.time; });
  if (property_ == AnimatedProperty::Rotation) {
    rotations_.reserve(keys_.size());
    for (const Key& k : keys_) rotations_.push_back(fromEuler(k.value));
    // Take the short way round between neighbouring keys.
    for (std::size_t i = 1; i < rotations_.size(); ++i)
      if (glm::dot(rotations_[i - 1], rotations_[i]) < 0) rotations_[i] = -rotations_[i];
  }
}

// Finds the first key later than the time and steps back one. With keys at 0, 1, 1 and 3, time 2
// gives i = 2 and blend (2 - 1) / 2 = 0.5; time 1 also gives i = 2, with blend 0, the later side
// of the step. A blend above 0 comes only with an i that has a key after it, which both callers
// count on when they read i + 1.
std::size_t AnimationTrack::locate(float time, float& blend) const {
  blend = 0;
  // The negated comparison also sends a NaN time to the first key.
  if (keys_.size() < 2 || !(time > keys_.front().time)) return 0;
  if (time >= keys_.back().time) return keys_.size() - 1;
  auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                             [](float t, const Key& k) { return t < k.time; });
  std::size_t i = static_cast<std::size_t>(it - keys_.begin()) - 1;
  float span = keys_[i + 1].time - keys_[i].time;
  blend = span > 0 ? (time - keys_[i].time) / span : 1.0f;
  return i;
}

glm::vec3 AnimationTrack::sample(float time) const {
  if (keys_.empty()) return glm::vec3(0.0f);
  float blend;
  std::size_t i = locate(time, blend);
  if (blend <= 0) return keys_[i].value;
  return glm::mix(keys_[i].value, keys_[i + 1].value, blend);
}

glm::quat AnimationTrack::sampleRotation(float time) const {
  // The list is filled for rotation tracks alone, so being empty also covers position and scale
  // tracks.
  if (rotations_.empty()) return glm::quat(1, 0, 0, 0);
  float blend;
  std::size_t i = locate(time, blend);
  if (blend <= 0) return rotations_[i];
  return glm::normalize(glm::slerp(rotations_[i], rotations_[i + 1], blend));
}

std::optional<AnimatedProperty> animatedPropertyFromName(const std::string& name) {
  if (name == "position") return AnimatedProperty::Position;
  if (name == "scale") return AnimatedProperty::Scale;
  if (name == "rotation") return AnimatedProperty::Rotation;
  return std::nullopt;
}

// ---- clips -----------------------------------------------------------------------------------

AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : name_(std::move(name)), loop_(loop) {
  setLength(length);
}

void AnimationClip::setLength(float seconds) {
  length_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

void AnimationClip::addTrack(std::string target, AnimatedProperty property,
                             std::vector<AnimationTrack::Key> keys) {
  tracks_.emplace_back(std::move(target), property, std::move(keys));
}

void AnimationClip::addEvent(float time, std::string function) {
  auto at = std::upper_bound(events_.begin(), events_.end(), time,
                             [](float t, const AnimationEvent& e) { return t < e.time; });
  events_.insert(at, AnimationEvent{time, std::move(function)});
}

namespace {

std::string fmt(double v) {
  std::string s = std::to_string(v);
  // Trim "2.500000" to "2.5" so messages read naturally.
  if (s.find('.') != std::string::npos) {
    // to_string writes six decimals, so 3 arrives as "3.000000" and becomes "3." here, then "3"
    // below. 10 keeps its own zero because the trimming stops at the point.
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
  }
  return s;
}

using json::Json;
using json::ObjectReader;

void readTrack(const json::Reader& r, const Json& j, const std::string& path, double length,
               AnimationClip& clip) {
  ObjectReader o(r, j, path, json::Members::Caseless);
  std::string target = o.text("target", "");
  const std::string name = o.text("property");
  const std::optional<AnimatedProperty> property = animatedPropertyFromName(name);
  // The property is dereferenced at the end with no further test, so fail has to leave this
  // function.
  if (!property) o.fail("property", "\"position\", \"scale\" or \"rotation\" is needed");
  const Json& keys = r.array(o.required("keys"), o.at("keys"));
  if (keys.empty()) o.fail("keys", "needs at least one [t, x, y, z] key");
  std::vector<AnimationTrack::Key> parsed;
  parsed.reserve(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const Json& k = keys[i];
    const std::string at = json::elementPath(o.at("keys"), i);
    if (!k.is_array() || k.size() != 4)
      r.fail(at, "[t, x, y, z] of four numbers is needed, found " + json::kindOf(k));
    double v[4];
    for (std::size_t c = 0; c < 4; ++c) v[c] = r.number(k[c], json::elementPath(at, c));
    // Written as a negated range so that NaN is refused too.
    if (!(v[0] >= 0 && v[0] <= length))
      r.fail(at, "time " + fmt(v[0]) + " is outside 0.." + fmt(length));
    // Equal times pass, since two keys at one time make a step; only going backwards is refused.
    if (!parsed.empty() && v[0] < parsed.back().time)
      r.fail(at, "time " + fmt(v[0]) + " comes before the previous key");
    parsed.push_back(
        {static_cast<float>(v[0]),
         glm::vec3(static_cast<float>(v[1]), static_cast<float>(v[2]), static_cast<float>(v[3]))});
  }
  clip.addTrack(std::move(target), *property, std::move(parsed));
}

void readEvent(const json::Reader& r, const Json& j, const std::string& path, double length,
               AnimationClip& clip) {
  ObjectReader o(r, j, path, json::Members::Caseless);
  const double t = r.number(o.required("time"), o.at("time"));
  if (!(t >= 0 && t <= length)) o.fail("time " + fmt(t) + " is outside 0.." + fmt(length));
  const std::string function = o.text("function");
  if (function.empty()) o.fail("function", "must not be empty");
  clip.addEvent(static_cast<float>(t), function);
}

}  // namespace

std::optional<AnimationClip> AnimationClip::fromJson(const nlohmann::json& j, std::string* error) {
  std::string clipName;
  std::string why;
  // The name gets a pass of its own so that faults found in the second pass can be reported under
  // it.
  if (!json::readValue(
          "clip",
          [&](const json::Reader& r) {
            clipName = ObjectReader(r, j, "", json::Members::Caseless).text("name");
            if (clipName.empty()) r.fail("name", "must not be empty");
          },
          why)) {
    if (error) *error = why;
    return std::nullopt;
  }
  std::optional<AnimationClip> clip;
  // Past the name, faults name the clip.
  const auto read = [&](const json::Reader& r) {
    ObjectReader o(r, j, "", json::Members::Caseless);
    const double length = r.number(o.required("length"), o.at("length"));
    if (!(length > 0)) o.fail("length", "must be a number of seconds above 0");
    // The clip must exist before the entries are read, as both readers add to it. If a later entry
    // fails, the partly filled clip is dropped and nullopt is returned.
    clip.emplace(clipName, static_cast<float>(length), o.boolean("loop", false));
    o.each("tracks", false,
           [&](const Json& t, const std::string& path) { readTrack(r, t, path, length, *clip); });
    o.each("events", false,
           [&](const Json& e, const std::string& path) { readEvent(r, e, path, length, *clip); });
  };
  if (!json::readValue("clip '" + clipName + "'", read, why)) {
    if (error) *error = why;
    return std::nullopt;
  }
  return clip;
}

}  // namespace engine
