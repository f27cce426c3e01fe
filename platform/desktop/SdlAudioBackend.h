#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/SoundRecipe.h"

namespace platform {

// Sound through SDL: clips are mono samples (synthesised from recipes), mixed in SDL's audio
// callback. When no device opens (no sound card), open() answers false and the game carries on
// silent: start() then answers 0.
class SdlAudioBackend : public engine::AudioBackend {
 public:
  SdlAudioBackend() = default;
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  bool open(std::string* error);
  bool isOpen() const { return device_ != 0; }
  // Makes (or replaces) the samples of the clip named by the recipe.
  void addClip(const engine::SoundRecipe& recipe);
  int voicesPlaying() const;

  engine::VoiceId start(const std::string& clip, float volume, bool loop, bool oneShot) override;
  void stop(engine::VoiceId voice) override;
  void setVolume(engine::VoiceId voice, float volume) override;
  void setPaused(bool paused) override;

 private:
  struct Voice {
    engine::VoiceId id;
    std::shared_ptr<const std::vector<float>> samples;
    std::size_t position = 0;
    float volume = 1;
    bool loop = false;
  };
  static void callback(void* self, std::uint8_t* stream, int bytes);
  void mix(float* out, int frames);

  std::uint32_t device_ = 0;
  int sampleRate_ = 44100;
  std::map<std::string, std::shared_ptr<const std::vector<float>>> clips_;
  std::vector<Voice> voices_;  // guarded by SDL's device lock
  engine::VoiceId nextVoice_ = 1;
};

}  // namespace platform
