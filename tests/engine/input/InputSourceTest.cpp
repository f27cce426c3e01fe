/*
 * Checks a store of named input actions that the host feeds and the game reads. An action keeps
 * its last fed value until it is fed again or reset, and holds a single kind: boolean, float or 2D
 * vector. Asking for an action that was not fed, or for another kind, answers that kind's rest
 * value.
 */
#include "engine/input/InputSource.h"

#include <gtest/gtest.h>

using engine::InputSource;

TEST(InputSource, ActionsAnswerWhatWasFedAndRestValuesOtherwise) {
  InputSource in;
  // No registration is needed: reading an unfed name gives false, 0 or (0, 0).
  EXPECT_FALSE(in.getBool(InputSource::kJump));
  EXPECT_EQ(in.getFloat("Throttle"), 0.f);
  EXPECT_EQ(in.getVector2(InputSource::kMovement), glm::vec2(0, 0));

  in.setBool("Jump", true);
  in.setVector2("Movement", {0.6f, -0.8f});
  // Vectors are stored as fed, not limited to unit length, so 12 comes back as 12.
  in.setVector2("Camera", {12.f, 3.f});
  in.setFloat("Throttle", 0.25f);
  EXPECT_TRUE(in.getBool("Jump"));
  EXPECT_FALSE(in.getBool("jump")) << "names are exact-case";
  EXPECT_EQ(in.getVector2("Movement"), glm::vec2(0.6f, -0.8f));
  EXPECT_EQ(in.getVector2("Camera"), glm::vec2(12.f, 3.f));
  EXPECT_EQ(in.getVector2("Camera"), glm::vec2(12.f, 3.f)) << "fed values are not consumed";
  EXPECT_EQ(in.getFloat("Throttle"), 0.25f);
  in.setBool("Jump", false);  // released at once
  EXPECT_FALSE(in.getBool("Jump"));
}

TEST(InputSource, AnActionHoldsOneKindAtATime) {
  InputSource in;
  in.setBool("Jump", true);
  // Kinds are not converted: a true boolean reads as 0 when asked for as a float, not as 1.
  EXPECT_EQ(in.getFloat("Jump"), 0.f);
  EXPECT_EQ(in.getVector2("Jump"), glm::vec2(0, 0));
  in.setFloat("Jump", 1.f);  // re-fed as another kind: the boolean is gone
  EXPECT_FALSE(in.getBool("Jump"));
  EXPECT_EQ(in.getFloat("Jump"), 1.f);
}

TEST(InputSource, ResetPutsEveryActionAtRest) {
  InputSource in;
  in.setBool("Jump", true);
  in.setVector2("Movement", {1, 0});
  in.setFloat("Throttle", 1);
  in.reset();
  EXPECT_FALSE(in.getBool("Jump"));
  EXPECT_EQ(in.getVector2("Movement"), glm::vec2(0, 0));
  EXPECT_EQ(in.getFloat("Throttle"), 0.f);
  in.setBool("Jump", true);  // usable again
  EXPECT_TRUE(in.getBool("Jump"));
}
