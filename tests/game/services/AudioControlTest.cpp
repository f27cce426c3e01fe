/*
 * Drives the audio control against a backend that records plays and a store held in memory. Build
 * wires the sources and clips and runs the first frame; the tests then call the control and read
 * back the volume, loop and stopped state of what was played. Effects follow the sound volume and
 * the footstep source follows the music volume, so the two settings are tested apart.
 */
#include "game/services/AudioControl.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/World.h"
#include "engine/store/MemoryStore.h"

namespace {

class Sound : public ::testing::Test {
 protected:
  AudioControl& Build() {
    world.setService<engine::Store>(&store);
    world.setService<engine::AudioBackend>(&backend);
    auto& o = world.createObject("Audio");
    // The object stays inactive while its sources and clips are assigned, so the control does not
    // run half wired. The single step at the end is the first frame, on which stored volumes reach
    // the sources.
    o.setActive(false);
    audio = &o.addComponent<AudioControl>();
    audio->fxSource = &o.addComponent<engine::AudioSource>();
    auto& steps = world.createObject("Footsteps", &o.transform());
    audio->footStepSource = &steps.addComponent<engine::AudioSource>();
    audio->footStepSource->setLoop(true);
    audio->run = &clips.add("run", 0.5);
    audio->ladder = &clips.add("ladder", 0.5);
    audio->footStepSource->setClip(audio->run);
    audio->die = &clips.add("die", 1);
    audio->button = &clips.add("button", 0.2);
    o.setActive(true);
    world.step(1.0 / 60);
    return *audio;
  }
  // The latest play of the clip, or null if it was never played. It points into the backend's own
  // record, so the tests ask again after a further sound.
  const engine::NullAudioBackend::Played* Last(const std::string& clip) const {
    const engine::NullAudioBackend::Played* found = nullptr;
    for (const auto& p : backend.played())
      if (p.clip == clip) found = &p;
    return found;
  }

  // Services outlive the world: its teardown still stops the sources.
  engine::MemoryStore store;
  engine::NullAudioBackend backend;
  engine::AudioClipLibrary clips;
  engine::World world;
  AudioControl* audio = nullptr;
};

TEST_F(Sound, VolumesComeFromTheStoreAndAreWrittenBackOnTheFirstFrame) {
  // Must come before Build, which is when the stored volume is read. The music volume is left
  // unset and comes out as 1.
  store.setFloat("SoundVolume", 0.8f);
  Build();
  EXPECT_FLOAT_EQ(audio->soundVolume, 0.8f);
  EXPECT_FLOAT_EQ(audio->fxSource->volume(), 0.8f);
  EXPECT_FLOAT_EQ(audio->musicVolume, 1.0f);
  EXPECT_FLOAT_EQ(audio->footStepSource->volume(), 0.5f) << "music volume at half level";
  EXPECT_FLOAT_EQ(store.getFloat("MusicVolume"), 1.0f);
}

TEST_F(Sound, DieSoundTakesItsShareOfTheEffectsVolume) {
  store.setFloat("SoundVolume", 0.8f);
  Build();
  audio->PlayDie(0.1f);
  const auto* die = Last("die");
  ASSERT_NE(die, nullptr);
  EXPECT_TRUE(die->oneShot);
  // 0.8 x 0.08 = 0.064, while the button sound below plays at the full 0.8.
  EXPECT_NEAR(die->volume, 0.8f * 0.08f, 1e-6) << "0.08 on top of the source's 0.8";
  audio->PlayButton();
  EXPECT_NEAR(Last("button")->volume, 0.8f, 1e-6);
}

TEST_F(Sound, EffectsVolumeZeroSilencesEveryEffectButNotTheFootsteps) {
  Build();
  audio->SetSoundVolume(0);
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(store.getFloat("SoundVolume", -1), 0);
  audio->PlayDie(1);
  audio->PlayButton();
  audio->PlayFx(audio->button, 1);
  EXPECT_EQ(backend.count("die"), 0u);
  EXPECT_EQ(backend.count("button"), 0u);
  audio->PlayFootstep();
  const auto* run = Last("run");
  ASSERT_NE(run, nullptr);
  EXPECT_TRUE(run->loop);
  // The music volume is still 1, and the footsteps play at half of it.
  EXPECT_FLOAT_EQ(run->volume, 0.5f);
}

TEST_F(Sound, FootstepLoopStartsOnceAndSwitchesToTheLadder) {
  Build();
  audio->PlayFootstep();
  audio->PlayFootstep();
  EXPECT_EQ(backend.count("run"), 1u) << "a playing loop is not restarted";
  audio->PlayLadder();
  EXPECT_TRUE(Last("run")->stopped);
  EXPECT_EQ(backend.count("ladder"), 1u);
  EXPECT_EQ(audio->footStepSource->clip(), audio->ladder);
  audio->StopFootstep();
  EXPECT_TRUE(Last("ladder")->stopped);
  EXPECT_FALSE(audio->footStepSource->isPlaying());
}

TEST_F(Sound, MusicVolumeZeroSilencesTheLoops) {
  Build();
  audio->SetMusicVolume(0);
  audio->PlayLadder();
  // The loop is still started and recorded, only at volume 0. A silenced effect is not played at
  // all.
  EXPECT_EQ(Last("ladder")->volume, 0);
  EXPECT_EQ(store.getFloat("MusicVolume", -1), 0);
}

TEST_F(Sound, AFootstepSourceWithoutAClipKeepsItsEmptyClip) {
  Build();
  audio->footStepSource->setClip(nullptr);
  // With no clip set the call plays nothing and does not put the run clip back.
  audio->PlayFootstep();
  EXPECT_EQ(audio->footStepSource->clip(), nullptr);
  EXPECT_EQ(backend.count("run"), 0u);
}

}  // namespace
