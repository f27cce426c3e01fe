/*
 * Plays mono float clips by mixing every running voice into SDL's output buffer. The game's calls
 * edit the voice list under the device lock, and mix() walks the same list from the callback,
 * which SDL runs with that lock held. Clips are synthesised at the rate open() settles on, so
 * open() comes before addClip(). While no device is open, start() answers 0 and the other voice
 * calls do nothing.
 */
#include "platform/desktop/SdlAudioBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace platform {

SdlAudioBackend::~SdlAudioBackend() {
  if (device_) {
    // Closing first ends the callback, which still uses the voices and clips of this object.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

bool SdlAudioBackend::open(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("no audio: ") + SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = sampleRate_;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &SdlAudioBackend::callback;
  want.userdata = this;
  // With no format changes allowed (last argument 0), SDL converts for the hardware itself, so
  // mix() can count on mono floats.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    if (error) *error = std::string("no audio device: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  sampleRate_ = have.freq;
  // SDL opens devices paused; the callback runs only from here on.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudioBackend::addClip(const engine::SoundRecipe& recipe) {
  // Synthesised before taking the lock, so the callback is not held up by the work.
  auto samples =
      std::make_shared<const std::vector<float>>(engine::synthesize(recipe, sampleRate_));
  if (device_) SDL_LockAudioDevice(device_);
  // Voices already playing a replaced clip keep the old samples through their shared pointer.
  clips_[recipe.name] = std::move(samples);
  if (device_) SDL_UnlockAudioDevice(device_);
}

engine::VoiceId SdlAudioBackend::start(const std::string& clip, float volume, bool loop,
                                       bool /*oneShot*/) {
  if (!device_) return 0;
  auto it = clips_.find(clip);
  // An empty clip must not become a voice: looping it, mix() would wrap to position 0 and read
  // past the end.
  if (it == clips_.end() || it->second->empty()) return 0;
  SDL_LockAudioDevice(device_);
  engine::VoiceId id = nextVoice_++;
  voices_.push_back(Voice{id, it->second, 0, std::clamp(volume, 0.0f, 1.0f), loop});
  SDL_UnlockAudioDevice(device_);
  return id;
}

void SdlAudioBackend::stop(engine::VoiceId voice) {
  if (!device_) return;
  SDL_LockAudioDevice(device_);
  std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
  SDL_UnlockAudioDevice(device_);
}

void SdlAudioBackend::setVolume(engine::VoiceId voice, float volume) {
  if (!device_) return;
  SDL_LockAudioDevice(device_);
  for (auto& v : voices_)
    if (v.id == voice) v.volume = std::clamp(volume, 0.0f, 1.0f);
  SDL_UnlockAudioDevice(device_);
}

int SdlAudioBackend::voicesPlaying() const {
  if (!device_) return 0;
  SDL_LockAudioDevice(device_);
  int n = static_cast<int>(voices_.size());
  SDL_UnlockAudioDevice(device_);
  return n;
}

void SdlAudioBackend::callback(void* self, std::uint8_t* stream, int bytes) {
  static_cast<SdlAudioBackend*>(self)->mix(reinterpret_cast<float*>(stream),
                                           bytes / static_cast<int>(sizeof(float)));
}

void SdlAudioBackend::mix(float* out, int frames) {
  std::memset(out, 0, static_cast<std::size_t>(frames) * sizeof(float));
  for (auto& v : voices_) {
    const auto& s = *v.samples;
    for (int i = 0; i < frames; ++i) {
      // The end is tested before reading, so a loop wraps in mid-buffer: with 3 samples, position
      // 3 goes back to 0.
      if (v.position >= s.size()) {
        if (!v.loop) break;
        v.position = 0;
      }
      out[i] += s[v.position++] * v.volume;
    }
  }
  // Clamped after summing: two voices at 0.8 give 1.6, which goes out as 1.
  for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.position >= v.samples->size(); });
}

void SdlAudioBackend::setPaused(bool paused) {
  if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

}  // namespace platform
