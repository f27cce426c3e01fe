#pragma once

#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/SoundRecipe.h"

namespace platform {

// Sound through the browser's Web Audio: each clip is an AudioBuffer synthesised from its recipe
// at the context's rate, each voice a buffer source through its own gain. While paused the
// context is suspended (nothing is heard, loops hold their place) and one-shots asked meanwhile
// are dropped rather than heard late on return. A browser starts a page's context suspended
// until the first touch, click or key; one-shots asked before then are dropped too.
// The page reads what was started from Module.tideAudio (starts, audible starts, per clip,
// dropped, the context's state). Main thread only; one per page.
class WebAudio : public engine::AudioBackend {
 public:
  WebAudio() = default;
  ~WebAudio() override;
  WebAudio(const WebAudio&) = delete;
  WebAudio& operator=(const WebAudio&) = delete;

  // Creates the audio context; false with a reason when the browser has none.
  bool open(std::string* error);
  bool isOpen() const { return sampleRate_ > 0; }
  // Makes (or replaces) the buffer of the clip named by the recipe.
  void addClip(const engine::SoundRecipe& recipe);

  engine::VoiceId start(const std::string& clip, float volume, bool loop, bool oneShot) override;
  void stop(engine::VoiceId voice) override;
  void setVolume(engine::VoiceId voice, float volume) override;
  void setPaused(bool paused) override;

 private:
  int sampleRate_ = 0;
  engine::VoiceId nextVoice_ = 1;
};

}  // namespace platform
