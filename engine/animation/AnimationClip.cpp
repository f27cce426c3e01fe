#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/util/Json.h"

namespace engine {

// ---- tracks ----------------------------------------------------------------------------------

AnimationTrack::AnimationTrack(std::string target, AnimatedProperty property, std::vector<Key> keys)
    : target_(std::move(target)), property_(property), keys_(std::move(keys)) {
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

std::size_t AnimationTrack::locate(float time, float& blend) const {
  blend = 0;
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
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
  }
  return s;
}

bool finiteNumber(const nlohmann::json& v) {
  return v.is_number() && std::isfinite(v.get<double>());
}

// Fills `error` (with the clip's name when known) and answers nullopt.
std::optional<AnimationClip> fail(std::string* error, const std::string& clipName,
                                  const std::string& what) {
  if (error)
    *error = (clipName.empty() ? std::string("clip") : "clip '" + clipName + "'") + ": " + what;
  return std::nullopt;
}

}  // namespace

std::optional<AnimationClip> AnimationClip::fromJson(const nlohmann::json& j, std::string* error) {
  if (!j.is_object()) return fail(error, {}, "expected an object");

  const nlohmann::json* name = json::member(j, "name");
  if (!name || !name->is_string() || name->get<std::string>().empty())
    return fail(error, {}, "\"name\" must be a non-empty string");
  const std::string clipName = name->get<std::string>();

  const nlohmann::json* length = json::member(j, "length");
  if (!length || !finiteNumber(*length) || !(length->get<double>() > 0))
    return fail(error, clipName, "\"length\" must be a number of seconds above 0");
  const double len = length->get<double>();

  bool loop = false;
  if (const nlohmann::json* l = json::member(j, "loop"); l && !l->is_null()) {
    if (!l->is_boolean()) return fail(error, clipName, "\"loop\" must be true or false");
    loop = l->get<bool>();
  }

  AnimationClip clip(clipName, static_cast<float>(len), loop);
  auto inClip = [len](double t) { return t >= 0 && t <= len; };

  if (const nlohmann::json* tracks = json::member(j, "tracks"); tracks && !tracks->is_null()) {
    if (!tracks->is_array()) return fail(error, clipName, "\"tracks\" must be an array");
    for (std::size_t ti = 0; ti < tracks->size(); ++ti) {
      const nlohmann::json& tr = (*tracks)[ti];
      const std::string at = "tracks[" + std::to_string(ti) + "]";
      if (!tr.is_object()) return fail(error, clipName, at + " must be an object");

      std::string target;
      if (const nlohmann::json* t = json::member(tr, "target"); t && !t->is_null()) {
        if (!t->is_string()) return fail(error, clipName, at + ".target must be a string");
        target = t->get<std::string>();
      }
      const nlohmann::json* prop = json::member(tr, "property");
      std::optional<AnimatedProperty> property;
      if (prop && prop->is_string()) property = animatedPropertyFromName(prop->get<std::string>());
      if (!property)
        return fail(error, clipName,
                    at + ".property must be \"position\", \"scale\" or \"rotation\"");

      const nlohmann::json* keys = json::member(tr, "keys");
      if (!keys || !keys->is_array() || keys->empty())
        return fail(error, clipName, at + ".keys must be a non-empty array of [t,x,y,z]");
      std::vector<AnimationTrack::Key> parsed;
      parsed.reserve(keys->size());
      for (std::size_t ki = 0; ki < keys->size(); ++ki) {
        const nlohmann::json& k = (*keys)[ki];
        const std::string kat = at + ".keys[" + std::to_string(ki) + "]";
        if (!k.is_array() || k.size() != 4 || !std::all_of(k.begin(), k.end(), finiteNumber))
          return fail(error, clipName, kat + " must be [t,x,y,z] with four numbers");
        double t = k[0].get<double>();
        if (!inClip(t))
          return fail(error, clipName, kat + ": time " + fmt(t) + " is outside 0.." + fmt(len));
        if (!parsed.empty() && t < parsed.back().time)
          return fail(error, clipName, kat + ": time " + fmt(t) + " comes before the previous key");
        parsed.push_back({static_cast<float>(t),
                          glm::vec3(k[1].get<float>(), k[2].get<float>(), k[3].get<float>())});
      }
      clip.addTrack(std::move(target), *property, std::move(parsed));
    }
  }

  if (const nlohmann::json* events = json::member(j, "events"); events && !events->is_null()) {
    if (!events->is_array()) return fail(error, clipName, "\"events\" must be an array");
    for (std::size_t ei = 0; ei < events->size(); ++ei) {
      const nlohmann::json& e = (*events)[ei];
      const std::string at = "events[" + std::to_string(ei) + "]";
      if (!e.is_object()) return fail(error, clipName, at + " must be an object");
      const nlohmann::json* time = json::member(e, "time");
      if (!time || !finiteNumber(*time))
        return fail(error, clipName, at + ".time must be a number of seconds");
      double t = time->get<double>();
      if (!inClip(t))
        return fail(error, clipName, at + ": time " + fmt(t) + " is outside 0.." + fmt(len));
      const nlohmann::json* fn = json::member(e, "function");
      if (!fn || !fn->is_string() || fn->get<std::string>().empty())
        return fail(error, clipName, at + ".function must be a non-empty string");
      clip.addEvent(static_cast<float>(t), fn->get<std::string>());
    }
  }
  return clip;
}

}  // namespace engine
