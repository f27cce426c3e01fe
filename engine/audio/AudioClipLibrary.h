#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// The clips a game knows, by name; a world service (world.service<engine::AudioClipLibrary>()).
// Clips live as long as the library and never move, so sources and components may keep
// pointers to them.
class AudioClipLibrary {
 public:
  // Adds a clip, or updates the duration (seconds, negative taken as 0) of the one of that name.
  const AudioClip& add(const std::string& name, double durationSeconds);
  // The clip of that name (exact case); null when there is none.
  const AudioClip* find(std::string_view name) const;
  std::size_t size() const { return clips_.size(); }
  // Every clip, ordered by name.
  std::vector<const AudioClip*> clips() const;

 private:
  std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips_;
};

}  // namespace engine
