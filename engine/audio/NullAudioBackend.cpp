#include "engine/audio/NullAudioBackend.h"

namespace engine {

VoiceId NullAudioBackend::start(const std::string& clip, float volume, bool loop, bool oneShot) {
  played_.push_back(Played{next_, clip, volume, loop, oneShot});
  return next_++;
}

void NullAudioBackend::stop(VoiceId voice) {
  if (Played* p = record(voice)) p->stopped = true;
}

void NullAudioBackend::setVolume(VoiceId voice, float volume) {
  if (Played* p = record(voice); p && !p->stopped) p->volume = volume;
}

const NullAudioBackend::Played* NullAudioBackend::find(VoiceId voice) const {
  for (const auto& p : played_)
    if (p.voice == voice) return &p;
  return nullptr;
}

NullAudioBackend::Played* NullAudioBackend::record(VoiceId voice) {
  return const_cast<Played*>(find(voice));
}

std::size_t NullAudioBackend::count(const std::string& clip) const {
  std::size_t n = 0;
  for (const auto& p : played_) n += p.clip == clip;
  return n;
}

}  // namespace engine
