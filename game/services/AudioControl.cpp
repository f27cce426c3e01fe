/*
 * Keeps each volume in step across its member, the store and its audio source. The stored values
 * are read in awake, and start passes them through the setters, so sources and store agree from
 * then on. One-shot sounds go through PlayFx and the looping one through PlayLoop; both do nothing
 * when their source is missing.
 */
#include "game/services/AudioControl.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/store/Store.h"
#include "engine/store/StoreReader.h"

AudioControl* AudioControl::Instance = nullptr;

void AudioControl::awake() {
  Instance = this;
  auto* store = world().service<engine::Store>();
  soundVolume = musicVolume = 1;
  if (store) {
    // Volumes are shares, 0 to 1; the first frame writes the value used back.
    engine::StoreReader stored(*store, world().log());
    soundVolume = stored.getFloat(soundStr, 1, 0, 1);
    musicVolume = stored.getFloat(musicStr, 1, 0, 1);
  }
}

void AudioControl::start() {
  SetSoundVolume(soundVolume);
  SetMusicVolume(musicVolume);
}

void AudioControl::onDestroy() {
  // Cleared only by the current holder: if a newer instance has already taken the pointer,
  // destroying the old one leaves it alone.
  if (Instance == this) Instance = nullptr;
}

void AudioControl::SetSoundVolume(float v) {
  soundVolume = v;
  if (auto* store = world().service<engine::Store>()) store->setFloat(soundStr, v);
  if (fxSource) fxSource->setVolume(v);
}

void AudioControl::SetMusicVolume(float v) {
  musicVolume = v;
  if (auto* store = world().service<engine::Store>()) store->setFloat(musicStr, v);
  // Only the source gets the half: 0.8 is kept and stored as 0.8 and plays at 0.4, so the halving
  // does not compound from launch to launch.
  if (footStepSource) footStepSource->setVolume(v * 0.5f);
}

void AudioControl::PlayFx(const engine::AudioClip* au) {
  if (soundVolume <= 0 || !fxSource) return;
  fxSource->playOneShot(au);
}

void AudioControl::PlayFx(const engine::AudioClip* au, float perVol) {
  if (soundVolume <= 0 || !fxSource) return;
  fxSource->playOneShot(au, soundVolume * perVol);
}

void AudioControl::PlayLoop(const engine::AudioClip* clip) {
  if (!footStepSource) return;
  if (footStepSource->clip() && clip) footStepSource->setClip(clip);
  if (!footStepSource->isPlaying()) footStepSource->play();
}

void AudioControl::StopFootstep() {
  if (footStepSource) footStepSource->stop();
}
