#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class AudioSource;
struct AudioClip;
}  // namespace engine

// The game's sound player: the two stored volumes, the effects source, the looping footstep
// source and the clip catalogue; every other part plays its sounds through it. One per game
// scene, reached through `Instance`. The music volume governs the footstep source at half level.
class AudioControl : public engine::Component {
 public:
  static AudioControl* Instance;

  float soundVolume = 1;                    // effects volume, [0, 1]; stored under soundStr
  float musicVolume = 1;                    // footstep loop volume, [0, 1]; stored under musicStr
  engine::AudioSource* fxSource = nullptr;  // one-shot effects
  engine::AudioSource* footStepSource = nullptr;  // the looping footstep or ladder sound
  std::string soundStr = "SoundVolume";
  std::string musicStr = "MusicVolume";

  const engine::AudioClip* button = nullptr;
  const engine::AudioClip* select = nullptr;
  const engine::AudioClip* crackEgg = nullptr;
  const engine::AudioClip* openEgg = nullptr;
  const engine::AudioClip* interactWin = nullptr;
  const engine::AudioClip* teleport = nullptr;
  const engine::AudioClip* particle = nullptr;
  const engine::AudioClip* wave = nullptr;
  const engine::AudioClip* noticeWave = nullptr;
  const engine::AudioClip* noticeLevel = nullptr;
  const engine::AudioClip* jump = nullptr;
  const engine::AudioClip* jumpPad = nullptr;
  const engine::AudioClip* die = nullptr;
  const engine::AudioClip* run = nullptr;     // footstep loop
  const engine::AudioClip* ladder = nullptr;  // climbing loop

  void awake() override;
  void start() override;
  void onDestroy() override;

  // Sets, stores and applies the effects volume.
  void SetSoundVolume(float v);
  // Sets and stores the music volume; the footstep source plays at half of it.
  void SetMusicVolume(float v);
  // Plays a clip once on the effects source, unless the effects volume is 0 or less.
  void PlayFx(const engine::AudioClip* au);
  // Same, at a volume scale of soundVolume × perVol on top of the source's volume.
  void PlayFx(const engine::AudioClip* au, float perVol);

  void PlayButton() { PlayFx(button); }
  void PlaySelect() { PlayFx(select); }
  void PlayCrackEgg() { PlayFx(crackEgg); }
  void PlayOpenEgg() { PlayFx(openEgg); }
  void PlayWin() { PlayFx(interactWin); }
  void PlayTeleport() { PlayFx(teleport); }
  void PlayParticle() { PlayFx(particle); }
  void PlayWave() { PlayFx(wave); }
  void PlayNoticeWave() { PlayFx(noticeWave); }
  void PlayNoticeLevel() { PlayFx(noticeLevel); }
  void PlayJump() { PlayFx(jump); }
  void PlayJumpPad() { PlayFx(jumpPad); }
  // The die sound at a volume share `per` (0.1 for a climber, 1 for the player).
  void PlayDie(float per) { PlayFx(die, per); }

  // Makes `run` (or `ladder`) the footstep source's clip and starts it unless it plays. The clip
  // is switched only when the source already holds one and the wanted clip exists.
  void PlayFootstep() { PlayLoop(run); }
  void PlayLadder() { PlayLoop(ladder); }
  void StopFootstep();

 private:
  void PlayLoop(const engine::AudioClip* clip);
};
