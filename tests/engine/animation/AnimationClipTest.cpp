/*
 * Checks how animation clips are read from JSON and how their tracks are sampled. The reading
 * tests parse a text into a JSON value first and hand that to AnimationClip::fromJson, which
 * returns either a clip or an empty result with a message. The track tests build their keys
 * directly, without a clip, and compare sampled positions or turned direction vectors within a
 * small tolerance. No world or animator takes part, so only the data side of animation is covered
 * here.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <string>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Transform.h"
#include "engine/util/Json.h"

using engine::AnimatedProperty;
using engine::AnimationClip;
using nlohmann::json;

namespace {

// Compares each component by absolute difference, so all three must lie within eps.
bool near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  return glm::all(glm::epsilonEqual(a, b, eps));
}

}  // namespace

TEST(AnimationClip, ReadsTheContentFormat) {
  auto j = json::parse(R"({"name":"waves","length":6,"loop":false,
    "tracks":[{"target":"Sweep","property":"position","keys":[[0,0,0,0],[6,-320,0,0]]},
              {"target":"","property":"scale","keys":[[0,1,1,1]]}],
    "events":[{"time":6,"function":"OnEndWave"},{"time":1.5,"function":"ShakeCam"}]})");
  std::string error;
  auto clip = AnimationClip::fromJson(j, &error);
  // The clip is dereferenced from here on, so a failed read must stop the test and show its
  // message.
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->name(), "waves");
  EXPECT_FLOAT_EQ(clip->length(), 6.0f);
  EXPECT_FALSE(clip->loop());
  ASSERT_EQ(clip->tracks().size(), 2u);
  EXPECT_EQ(clip->tracks()[0].target(), "Sweep");
  EXPECT_EQ(clip->tracks()[0].property(), AnimatedProperty::Position);
  EXPECT_EQ(clip->tracks()[1].target(), "");
  EXPECT_EQ(clip->tracks()[1].property(), AnimatedProperty::Scale);
  // Events come out in time order whatever order the file lists them in.
  ASSERT_EQ(clip->events().size(), 2u);
  EXPECT_EQ(clip->events()[0].function, "ShakeCam");
  EXPECT_FLOAT_EQ(clip->events()[0].time, 1.5f);
  EXPECT_EQ(clip->events()[1].function, "OnEndWave");
}

TEST(AnimationClip, OptionalMembersTakeTheirDefaults) {
  // The error argument may be left out, as here.
  auto clip = AnimationClip::fromJson(json::parse(R"({"name":"idle","length":0.5})"));
  ASSERT_TRUE(clip);
  EXPECT_FALSE(clip->loop());
  EXPECT_TRUE(clip->tracks().empty());
  EXPECT_TRUE(clip->events().empty());

  // As a float, 2.1 is about 2.0999999, slightly below the double 2.1. A reader that compared a
  // double key time with the float length would refuse this key as lying outside the clip.
  auto looped = AnimationClip::fromJson(json::parse(
      R"({"name":"bob","length":2.1,"loop":true,"tracks":[{"property":"position","keys":[[2.1,0,1,0]]}]})"));
  ASSERT_TRUE(looped);
  EXPECT_TRUE(looped->loop());
  EXPECT_EQ(looped->tracks()[0].target(),
            "");  // a key exactly at a non-round length is inside the clip
}

TEST(AnimationClip, RejectsBrokenClipsWithAMessageNamingTheFault) {
  struct Case {
    const char* text;
    const char* fragment;
  };
  // The messages locate the fault: "clip:" while no name is known, "clip 'w'" once it is, and an
  // indexed path such as tracks[0].keys[1] inside the lists. Each text is meant to break one rule,
  // so that its fragment points at that rule.
  const Case cases[] = {
      {R"([1,2])", "clip: an object is needed, found an array"},
      {R"({"length":1})", "clip: missing 'name'"},
      {R"({"name":"","length":1})", "clip: name: must not be empty"},
      {R"({"name":"w"})", "clip 'w': missing 'length'"},
      {R"({"name":"w","length":0})", "clip 'w': length: must be"},
      {R"({"name":"w","length":-2})", "clip 'w': length: must be"},
      {R"({"name":"w","length":"6"})", "length: a number is needed, found a text"},
      {R"({"name":"w","length":1,"loop":"yes"})", "loop: true or false is needed"},
      {R"({"name":"w","length":1,"tracks":{}})", "tracks: an array is needed, found an object"},
      {R"({"name":"w","length":1,"tracks":[{"property":"colour","keys":[[0,1,1,1]]}]})",
       "tracks[0].property"},
      {R"({"name":"w","length":1,"tracks":[{"property":"position"}]})",
       "tracks[0]: missing 'keys'"},
      {R"({"name":"w","length":1,"tracks":[{"property":"position","keys":[]}]})", "tracks[0].keys"},
      {R"({"name":"w","length":1,"tracks":[{"target":3,"property":"position","keys":[[0,0,0,0]]}]})",
       "tracks[0].target"},
      {R"({"name":"w","length":1,"tracks":[{"property":"scale","keys":[[0,1,1]]}]})",
       "tracks[0].keys[0]"},
      {R"({"name":"w","length":1,"tracks":[{"property":"scale","keys":[[0,1,1,"1"]]}]})",
       "tracks[0].keys[0]"},
      {R"({"name":"w","length":1,"tracks":[{"property":"scale","keys":[[0,1,1,1],[2,1,1,1]]}]})",
       "tracks[0].keys[1]: time 2 is outside 0..1"},
      {R"({"name":"w","length":1,"tracks":[{"property":"scale","keys":[[0.5,1,1,1],[0.25,1,1,1]]}]})",
       "tracks[0].keys[1]: time 0.25 comes before the previous key"},
      {R"({"name":"w","length":1,"events":[{"time":-0.1,"function":"ShakeCam"}]})",
       "events[0]: time -0.1 is outside"},
      {R"({"name":"w","length":1,"events":[{"time":0.5}]})", "events[0]: missing 'function'"},
      {R"({"name":"w","length":1,"events":[{"time":0.5,"function":""}]})", "events[0].function"},
      {R"({"name":"w","length":1,"events":[{"function":"ShakeCam"}]})",
       "events[0]: missing 'time'"},
      {R"({"name":"w","length":1,"events":[{"time":0.2,"function":"A"},7]})",
       "events[1]: an object is needed"},
  };
  for (const Case& c : cases) {
    std::string error;
    // Every text is valid JSON; the parse throws on bad syntax, so only the clip's own rules are
    // exercised here.
    auto clip = AnimationClip::fromJson(json::parse(c.text), &error);
    EXPECT_FALSE(clip) << c.text;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.text << " -> " << error;
  }
}

TEST(AnimationTrack, InterpolatesLinearlyAndHoldsOutsideItsKeys) {
  // The two keys at 3.0 are a deliberate jump: the value runs up to (10, -4, 2) and then starts
  // again from zero.
  engine::AnimationTrack track(
      "", AnimatedProperty::Position,
      {{1.0f, {0, 0, 0}}, {3.0f, {10, -4, 2}}, {3.0f, {0, 0, 0}}, {4.0f, {0, 8, 0}}});
  struct Case {
    float t;
    glm::vec3 expected;
  };
  // At 1.5 a quarter of the span from 1 to 3 has passed, giving (2.5, -1, 0.5). At 2.999 the
  // fraction is 0.9995, so x is 9.995, still on the near side of the jump. At 3.5, halfway to the
  // last key, y is 4.
  const Case cases[] = {
      {0.0f, {0, 0, 0}},  // before the first key: the first key holds
      {1.5f, {2.5f, -1, 0.5f}}, {2.0f, {5, -2, 1}}, {2.999f, {9.995f, -3.998f, 1.999f}},
      {3.0f, {0, 0, 0}},                            // two keys at one time: a step to the later one
      {3.5f, {0, 4, 0}},        {9.0f, {0, 8, 0}},  // after the last key: the last key holds
  };
  for (const Case& c : cases) EXPECT_TRUE(near(track.sample(c.t), c.expected)) << "t=" << c.t;
}

TEST(AnimationTrack, RotationKeysTurnTheShortWayBetweenEulerAngles) {
  engine::AnimationTrack track("", AnimatedProperty::Rotation,
                               {{0.0f, {0, 170, 0}}, {1.0f, {0, -170, 0}}});
  // Halfway between 170 and -170 degrees of yaw is 180, not 0.
  glm::vec3 forward = track.sampleRotation(0.5f) * glm::vec3(0, 0, 1);
  // A yaw of 180 degrees turns +z into -z. Interpolating the angles as plain numbers would give
  // yaw 0 and leave the vector at +z.
  EXPECT_TRUE(near(forward, {0, 0, -1})) << forward.x << "," << forward.y << "," << forward.z;
  glm::vec3 end = track.sampleRotation(1.0f) * glm::vec3(0, 0, 1);
  // Directions are compared instead of angles, because different Euler angles, such as -170 and
  // 190 degrees, describe the same turn.
  EXPECT_TRUE(near(end, engine::fromEuler({0, -170, 0}) * glm::vec3(0, 0, 1)));
}
