/*
 * Keeps clips in a name-ordered map of separately allocated objects, so adding one leaves pointers
 * to the others valid.
 */
#include "engine/audio/AudioClipLibrary.h"

#include <algorithm>

namespace engine {

const AudioClip& AudioClipLibrary::add(const std::string& name, double durationSeconds) {
  auto& slot = clips_[name];
  // An existing entry keeps its object, so pointers handed out earlier see the new duration.
  if (!slot) slot = std::make_unique<AudioClip>(AudioClip{name, 0});
  slot->duration = std::max(0.0, durationSeconds);
  return *slot;
}

const AudioClip* AudioClipLibrary::find(std::string_view name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second.get();
}

std::vector<const AudioClip*> AudioClipLibrary::clips() const {
  std::vector<const AudioClip*> out;
  out.reserve(clips_.size());
  for (const auto& [name, clip] : clips_) out.push_back(clip.get());
  return out;
}

}  // namespace engine
