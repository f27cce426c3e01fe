#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <unordered_map>

#include "engine/audio/AudioBackend.h"

namespace engine {

// A silent back end that records the sounds started, for headless runs and tests: the latest
// kKept starts in full, and how often each clip was started since the last clear(). So a long
// session's record stays the same size. It never ends a voice by itself: `stopped` is set only
// by stop().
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

  static constexpr std::size_t kKept = 1024;

  // The latest starts (at most kKept), oldest first.
  const std::deque<Played>& played() const { return played_; }
  // The record of a voice; null when this back end never started it or its record has gone.
  const Played* find(VoiceId voice) const;
  // How many times `clip` was started.
  std::size_t count(const std::string& clip) const;
  // Starts since the last clear().
  std::size_t startCount() const { return starts_; }
  void clear();

 private:
  Played* record(VoiceId voice);

  // Voice ids are handed out in order, one per start, so the ring holds consecutive ids.
  std::deque<Played> played_;
  std::unordered_map<std::string, std::size_t> counts_;
  std::size_t starts_ = 0;
  VoiceId next_ = 1;
  bool paused_ = false;
};

}  // namespace engine
