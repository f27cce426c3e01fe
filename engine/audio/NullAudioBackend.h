#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// A silent back end that records every sound started, for headless runs and tests. It never
// ends a voice by itself: `stopped` is set only by stop().
class NullAudioBackend : public AudioBackend {
 public:
  struct Played {
    VoiceId voice;
    std::string clip;
    float volume;  // the latest volume set on the voice
    bool loop;
    bool oneShot;
    bool stopped = false;
  };

  VoiceId start(const std::string& clip, float volume, bool loop, bool oneShot) override;
  void stop(VoiceId voice) override;
  void setVolume(VoiceId voice, float volume) override;
  void setPaused(bool paused) override { paused_ = paused; }
  bool paused() const { return paused_; }

  // Every start, oldest first.
  const std::vector<Played>& played() const { return played_; }
  // The record of a voice; null when this back end never started it.
  const Played* find(VoiceId voice) const;
  // How many times `clip` was started.
  std::size_t count(const std::string& clip) const;
  void clear() { played_.clear(); }

 private:
  Played* record(VoiceId voice);

  std::vector<Played> played_;
  VoiceId next_ = 1;
  bool paused_ = false;
};

}  // namespace engine
