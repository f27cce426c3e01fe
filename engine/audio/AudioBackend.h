#pragma once

#include <cstdint>
#include <string>

namespace engine {

// Identifies one playing sound of a back end; 0 means none.
using VoiceId = std::uint64_t;

// What makes sound: looked up as the world's service world.service<engine::AudioBackend>().
// Sources tell it which clip to start and when to stop; it knows nothing of objects or clocks.
// A sound that is not looping ends by itself when its samples run out. Main thread only.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // Starts `clip` at `volume` ([0, 1]), looping or once; a one-shot is a sound layered over
  // whatever its source plays. Answers the voice, or 0 when the clip cannot be played.
  virtual VoiceId start(const std::string& clip, float volume, bool loop, bool oneShot) = 0;
  // Stops a voice; finished or unknown voices are ignored.
  virtual void stop(VoiceId voice) = 0;
  // Changes the volume ([0, 1]) of a playing voice; finished or unknown voices are ignored.
  virtual void setVolume(VoiceId voice, float volume) = 0;
  // Holds every voice where it is while the app is paused (true), and lets them go on (false).
  virtual void setPaused(bool paused) = 0;
};

}  // namespace engine
