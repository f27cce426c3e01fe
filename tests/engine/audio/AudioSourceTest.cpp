#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/World.h"
#include "tests/support/Stepping.h"

using engine::AudioSource;
using engine::NullAudioBackend;

namespace {

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    // The members, source included, are built before this body runs, so the source has to find the
    // back end later than its own creation.
    world.setService<engine::AudioBackend>(&backend);
    run = &clips.add("run", 0.5);
    die = &clips.add("die", 1.0);
    wave = &clips.add("wave", 2.0);
  }
  // Sounds are checked to a tenth of a second.
  void advance(double seconds) { tide_test::stepSeconds(world, seconds, 0.1); }

  NullAudioBackend backend;  // outlives the world, whose objects stop their sounds as it ends
  // Declared before the world too, so clips handed to sources stay valid until the world has gone.
  engine::AudioClipLibrary clips;
  engine::World world;
  AudioSource& source = world.createObject("fx").addComponent<AudioSource>();
  const engine::AudioClip *run, *die, *wave;
};

}  // namespace

TEST_F(AudioSourceTest, ALoopingSoundPlaysUntilStopped) {
  source.setClip(run);
  source.setLoop(true);
  source.setVolume(0.5f);
  source.play();
  ASSERT_EQ(backend.played().size(), 1u);
  const auto& p = backend.played()[0];
  EXPECT_EQ(p.clip, "run");
  EXPECT_EQ(p.volume, 0.5f);
  EXPECT_TRUE(p.loop);
  EXPECT_FALSE(p.oneShot);
  // Sixty times the 0.5 s clip, so a sound that did not loop would be long over.
  advance(30);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_FALSE(backend.played()[0].stopped);
  source.stop();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(backend.played()[0].stopped);
}

TEST_F(AudioSourceTest, ASoundPlayedOnceEndsAfterItsClipInRealTimeEvenWhenGameTimeIsPaused) {
  world.time().timeScale = 0;
  source.setClip(run);
  source.play();
  advance(0.4);
  EXPECT_TRUE(source.isPlaying());
  // 0.6 s in total, past the 0.5 s clip. Game time has stood still, so the end must be measured in
  // unscaled time.
  advance(0.2);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_FALSE(backend.played()[0].loop);
}

TEST_F(AudioSourceTest, OneShotsLayerOverTheMainSoundAtTheScaledVolume) {
  source.setClip(run);
  source.setLoop(true);
  source.setVolume(0.8f);
  source.play();
  source.playOneShot(die, 0.08f);
  source.playOneShot(wave);
  ASSERT_EQ(backend.played().size(), 3u);
  const auto& d = backend.played()[1];
  EXPECT_EQ(d.clip, "die");
  EXPECT_FLOAT_EQ(d.volume, 0.8f * 0.08f);
  EXPECT_TRUE(d.oneShot);
  EXPECT_FALSE(d.loop);
  EXPECT_FLOAT_EQ(backend.played()[2].volume, 0.8f);
  EXPECT_FALSE(backend.played()[0].stopped) << "a one-shot leaves the main sound alone";

  source.stop();
  // Stopping the source silences its one-shots along with the main sound.
  for (const auto& p : backend.played()) EXPECT_TRUE(p.stopped) << p.clip;
}

TEST_F(AudioSourceTest, IsPlayingLastsUntilTheLongestOneShotEnds) {
  source.playOneShot(die);   // 1 s
  source.playOneShot(wave);  // 2 s
  // At 1.5 s the 1 s sound is over but the 2 s one is not; at 2.1 s both are. No main clip is set,
  // so one-shots alone keep the source playing.
  advance(1.5);
  EXPECT_TRUE(source.isPlaying());
  advance(0.6);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(backend.count("die"), 1u);
  EXPECT_EQ(backend.count("wave"), 1u);
}

TEST_F(AudioSourceTest, VolumesAreClampedAndReachThePlayingSounds) {
  struct Case {
    float set, expected;
  };
  // NaN needs its own handling: every ordered comparison with it is false, so a plain min/max
  // clamp could let it through.
  const Case cases[] = {{0.3f, 0.3f}, {-1.f, 0.f}, {2.f, 1.f}, {NAN, 0.f}, {1.f, 1.f}};
  source.setClip(run);
  source.setLoop(true);
  source.play();
  source.playOneShot(wave, 0.5f);
  for (const auto& c : cases) {
    source.setVolume(c.set);
    EXPECT_EQ(source.volume(), c.expected) << c.set;
    EXPECT_EQ(backend.played()[0].volume, c.expected) << c.set;
    // The one-shot falls to 0 in the -1 case and must be back at 0.5 in the next, so its share has
    // to be remembered apart from the product.
    EXPECT_FLOAT_EQ(backend.played()[1].volume, c.expected * 0.5f) << c.set;
  }
  source.setVolume(0.9f);
  // 0.9 * 3 = 2.7 becomes 1. Clamping the share first would give 0.9, so it is the product that is
  // clamped.
  source.playOneShot(die, 3.f);  // a loud share still stays within [0, 1]
  EXPECT_EQ(backend.played().back().volume, 1.f);
  source.playOneShot(die, -2.f);
  EXPECT_EQ(backend.played().back().volume, 0.f);
}

TEST_F(AudioSourceTest, ChangingTheClipStopsTheMainSoundAndPlayRestartsIt) {
  source.setClip(run);
  source.setLoop(true);
  source.play();
  source.setClip(run);  // same clip: nothing happens
  EXPECT_TRUE(source.isPlaying());
  source.playOneShot(wave);
  source.setClip(die);
  EXPECT_TRUE(backend.played()[0].stopped);
  EXPECT_FALSE(backend.played()[1].stopped) << "one-shots go on";
  source.play();
  source.play();  // a restart stops the previous sound first
  // Run, wave and two starts of die: setting a clip stops the old sound but starts nothing itself.
  ASSERT_EQ(backend.played().size(), 4u);
  EXPECT_TRUE(backend.played()[2].stopped);
  EXPECT_EQ(backend.played()[3].clip, "die");
  EXPECT_FALSE(backend.played()[3].stopped);
}

TEST_F(AudioSourceTest, AnInactiveSourceIsSilentAndDeactivationStopsItsSounds) {
  source.setClip(run);
  source.setLoop(true);
  source.play();
  source.playOneShot(wave);
  source.gameObject().setActive(false);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(backend.played()[0].stopped);
  EXPECT_TRUE(backend.played()[1].stopped);
  source.play();
  source.playOneShot(die);
  // Disabled before the object is active again, so the last play() meets an active object with a
  // disabled source. The count stays at 2 through both refusals.
  source.setEnabled(false);
  source.gameObject().setActive(true);
  source.play();
  EXPECT_EQ(backend.played().size(), 2u);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, NothingPlaysWithoutAClip) {
  source.play();
  source.playOneShot(nullptr);
  EXPECT_TRUE(backend.played().empty());
  EXPECT_FALSE(source.isPlaying());
}

TEST(AudioSource, KeepsItsStateWithoutABackEnd) {
  engine::World world;
  engine::AudioClip clip{"teleport", 1.0};
  auto& s = world.createObject("fx").addComponent<AudioSource>();
  s.setClip(&clip);
  s.play();
  EXPECT_TRUE(s.isPlaying());
  tide_test::stepSeconds(world, 1.1, 0.1);
  EXPECT_FALSE(s.isPlaying());
}

TEST(AudioClipLibrary, FindsClipsByExactNameAndUpdatesThemInPlace) {
  engine::AudioClipLibrary lib;
  const engine::AudioClip& jump = lib.add("jump", 0.3);
  lib.add("button", 0.1);
  EXPECT_EQ(lib.find("jump"), &jump);
  EXPECT_EQ(lib.find("Jump"), nullptr);
  EXPECT_EQ(lib.find("missing"), nullptr);
  EXPECT_EQ(&lib.add("jump", 0.7), &jump) << "re-adding keeps the clip where it is";
  EXPECT_EQ(jump.duration, 0.7);
  EXPECT_EQ(lib.add("bad", -4).duration, 0.0);
  ASSERT_EQ(lib.size(), 3u);
  // Added last but listed first, which fits an order by name and not by insertion.
  EXPECT_EQ(lib.clips()[0]->name, "bad");
}

// A long session starts far more sounds than the back end keeps: the latest in full, every
// clip's starts counted, and an old voice's stop or volume change lands nowhere.
TEST(NullAudioBackend, KeepsTheLatestStartsFindsThemByVoiceAndCountsThemAll) {
  NullAudioBackend backend;
  const engine::VoiceId first = backend.start("loop", 1.0f, true, false);
  std::vector<engine::VoiceId> voices;
  for (std::size_t i = 0; i < NullAudioBackend::kKept + 5; ++i)
    voices.push_back(backend.start(i % 2 ? "jump" : "coin", 0.5f, false, true));
  EXPECT_EQ(backend.played().size(), NullAudioBackend::kKept);
  // There are kKept + 6 starts in all, so the six oldest have dropped out of the list, this one
  // among them.
  EXPECT_EQ(backend.find(first), nullptr);
  backend.stop(first);
  backend.setVolume(first, 0.1f);

  const engine::VoiceId kept = voices[voices.size() - 3];
  backend.setVolume(kept, 0.25f);
  backend.stop(voices.back());
  ASSERT_NE(backend.find(kept), nullptr);
  EXPECT_EQ(backend.find(kept)->voice, kept);
  EXPECT_EQ(backend.find(kept)->volume, 0.25f);
  EXPECT_TRUE(backend.find(voices.back())->stopped);
  EXPECT_EQ(backend.find(voices.back() + 1), nullptr);

  EXPECT_EQ(backend.count("loop"), 1u);
  // Counts include starts that have left the list, so they add up to more than it holds.
  EXPECT_EQ(backend.count("coin") + backend.count("jump"), NullAudioBackend::kKept + 5);
  EXPECT_EQ(backend.startCount(), NullAudioBackend::kKept + 6);
  backend.clear();
  EXPECT_EQ(backend.count("coin"), 0u);
  EXPECT_EQ(backend.find(kept), nullptr);
}
