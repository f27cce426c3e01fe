/*
 * Records each start in a bounded queue and lets stop and volume calls edit the matching record.
 * Ids grow by one per start and records leave only from the front or all at once, so a voice's
 * position follows from its distance to the front id.
 */
#include "engine/audio/NullAudioBackend.h"

namespace engine {

VoiceId NullAudioBackend::start(const std::string& clip, float volume, bool loop, bool oneShot) {
  if (played_.size() == kKept) played_.pop_front();
  played_.push_back(Played{next_, clip, volume, loop, oneShot});
  ++counts_[clip];
  ++starts_;
  return next_++;
}

void NullAudioBackend::stop(VoiceId voice) {
  if (Played* p = record(voice)) p->stopped = true;
}

void NullAudioBackend::setVolume(VoiceId voice, float volume) {
  if (Played* p = record(voice); p && !p->stopped) p->volume = volume;
}

const NullAudioBackend::Played* NullAudioBackend::find(VoiceId voice) const {
  if (played_.empty() || voice < played_.front().voice || voice > played_.back().voice)
    return nullptr;
  // With ids 5 to 1028 kept, voice 7 sits at index 2.
  return &played_[static_cast<std::size_t>(voice - played_.front().voice)];
}

void NullAudioBackend::clear() {
  played_.clear();
  counts_.clear();
  // next_ runs on, so ids from before the clear are not reused.
  starts_ = 0;
}

NullAudioBackend::Played* NullAudioBackend::record(VoiceId voice) {
  return const_cast<Played*>(find(voice));
}

std::size_t NullAudioBackend::count(const std::string& clip) const {
  auto it = counts_.find(clip);
  return it == counts_.end() ? 0 : it->second;
}

}  // namespace engine
