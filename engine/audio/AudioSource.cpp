/*
 * Turns play and stop requests into back end voices and tells when each sound is over by comparing
 * the unscaled clock with a stored end time. No callback reports a finished sound:
 * forgetFinished() prunes the bookkeeping when a call needs it, while isPlaying() compares times
 * itself and changes nothing. A sound with voice id 0 still counts as playing until its end time.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

namespace {
float clamp01(float v) {
  return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
}
}  // namespace

double AudioSource::now() const {
  return world().time().unscaledTime;
}

AudioBackend* AudioSource::backend() const {
  return world().service<AudioBackend>();
}

float AudioSource::voiceVolume(float scale) const {
  return clamp01(volume_ * scale);
}

void AudioSource::setClip(const AudioClip* clip) {
  if (clip == clip_) return;
  if (mainPlaying_) {
    if (AudioBackend* b = backend(); b && main_.id) b->stop(main_.id);
    mainPlaying_ = false;
  }
  clip_ = clip;
}

void AudioSource::setVolume(float volume) {
  volume_ = clamp01(volume);
  // Pruned first so that only sounds still running by the clock get a volume call.
  forgetFinished();
  AudioBackend* b = backend();
  if (!b) return;
  if (mainPlaying_ && main_.id) b->setVolume(main_.id, volume_);
  for (const Voice& v : oneShots_)
    if (v.id) b->setVolume(v.id, voiceVolume(v.scale));
}

void AudioSource::play() {
  if (!clip_ || !isActiveAndEnabled()) return;
  AudioBackend* b = backend();
  if (mainPlaying_ && b && main_.id) b->stop(main_.id);
  VoiceId id = b ? b->start(clip_->name, volume_, loop_, false) : 0;
  // The clock never reaches an infinite end, so a loop lasts until stopped; a 2 s clip started at
  // 10 ends at 12.
  main_ = Voice{id, loop_ ? std::numeric_limits<double>::infinity() : now() + clip_->duration, 1};
  mainPlaying_ = true;
}

void AudioSource::playOneShot(const AudioClip* clip, float volumeScale) {
  if (!clip || !isActiveAndEnabled()) return;
  forgetFinished();
  // Not capped at 1, since only the product with the source's volume is clamped: scale 2 at volume
  // 0.25 plays at 0.5.
  float scale = std::isnan(volumeScale) ? 0.f : std::max(0.f, volumeScale);
  AudioBackend* b = backend();
  VoiceId id = b ? b->start(clip->name, voiceVolume(scale), false, true) : 0;
  oneShots_.push_back(Voice{id, now() + clip->duration, scale});
}

void AudioSource::stop() {
  forgetFinished();
  AudioBackend* b = backend();
  if (b) {
    if (mainPlaying_ && main_.id) b->stop(main_.id);
    for (const Voice& v : oneShots_)
      if (v.id) b->stop(v.id);
  }
  mainPlaying_ = false;
  oneShots_.clear();
}

bool AudioSource::isPlaying() const {
  double t = now();
  if (mainPlaying_ && t < main_.end) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(), [t](const Voice& v) { return t < v.end; });
}

void AudioSource::forgetFinished() {
  double t = now();
  if (mainPlaying_ && t >= main_.end) mainPlaying_ = false;
  std::erase_if(oneShots_, [t](const Voice& v) { return t >= v.end; });
}

}  // namespace engine
