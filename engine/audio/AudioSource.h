#pragma once

#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

// Plays clips through the world's AudioBackend service (silently, with the same bookkeeping,
// when the world has none). A source has one main sound (play/stop, its clip, loop flag) and
// any number of one-shots layered over it.
//
// Sounds run on real time: a non-looping sound counts as playing for its clip's duration in
// real seconds from the call, so pausing game time (time scale 0) does not hold it, as a mixer
// would not. A looping sound plays until stopped. Deactivating or destroying the object stops
// every sound of the source; an inactive or disabled source plays nothing. Main thread only.
class AudioSource : public Component {
 public:
  const AudioClip* clip() const { return clip_; }
  // Changing the clip stops the main sound (one-shots go on); setting the same clip does nothing.
  void setClip(const AudioClip* clip);
  float volume() const { return volume_; }
  // Clamped to [0, 1] (NaN reads as 0); applies at once to the sounds playing.
  void setVolume(float volume);
  bool loop() const { return loop_; }
  // Takes effect at the next play().
  void setLoop(bool loop) { loop_ = loop; }

  // (Re)starts the clip as the main sound, at the source's volume. Nothing without a clip.
  void play();
  // Plays `clip` once over whatever plays, at volume × volumeScale (clamped to [0, 1]).
  // Nothing when clip is null.
  void playOneShot(const AudioClip* clip, float volumeScale = 1);
  // Stops the main sound and every one-shot.
  void stop();
  // True while the main sound or a one-shot is playing.
  bool isPlaying() const;

  void onDisable() override { stop(); }

 private:
  struct Voice {
    VoiceId id;
    double end;   // real time at which it is over; infinite when looping
    float scale;  // volume share of a one-shot
  };
  double now() const;
  AudioBackend* backend() const;
  float voiceVolume(float scale) const;
  void forgetFinished();

  const AudioClip* clip_ = nullptr;
  float volume_ = 1;
  bool loop_ = false;
  bool mainPlaying_ = false;
  Voice main_{0, 0, 1};
  std::vector<Voice> oneShots_;
};

}  // namespace engine
