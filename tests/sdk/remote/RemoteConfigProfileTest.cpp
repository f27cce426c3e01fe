/*
 * Checks how RemoteConfigProfile is built from a parsed document with fromJson() or from a file
 * with load(). Both refuse a bad input and describe it in an error text, which the tests search
 * for the member or path at fault. The last test loads the profile kept in the source tree, so a
 * mistake in that file fails here.
 */
#include "sdk/remote/RemoteConfigProfile.h"

#include <gtest/gtest.h>

#include "engine/util/Json.h"

namespace {

TEST(RemoteConfigProfile, ReadsEveryMemberAndResolvesAFileSourceInTheContentFolder) {
  auto p = sdk::RemoteConfigProfile::fromJson(
      nlohmann::json::parse(R"({"source": "remote/remote_values.json", "latencySeconds": 1.5,
        "dependencyStatus": "updating", "fetch": "cancel", "neverAnswer": true,
        "httpTimeoutSeconds": 0.25})"),
      "/data/content");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->source, "/data/content/remote/remote_values.json");
  EXPECT_EQ(p->latencySeconds, 1.5);
  EXPECT_EQ(p->dependencyStatus, sdk::DependencyStatus::UnavailableUpdating);
  EXPECT_EQ(p->fetch, sdk::FetchOutcome::Cancelled);
  EXPECT_TRUE(p->neverAnswer);
  EXPECT_EQ(p->httpTimeoutSeconds, 0.25);

  // Only a file source is joined to the content folder; an http URL must come through unchanged.
  auto url =
      sdk::RemoteConfigProfile::fromJson({{"source", "http://127.0.0.1:8080/c"}}, "/data/content");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->source, "http://127.0.0.1:8080/c");
}

TEST(RemoteConfigProfile, MistakesAreNamed) {
  struct Case {
    const char* doc;
    const char* named;
  };
  // Covers an unknown member, a negative latency, an unlisted word, two values of the wrong type
  // and a document that is not an object.
  const Case cases[] = {
      {R"({"latency": 1})", "latency"},         {R"({"latencySeconds": -1})", "latencySeconds"},
      {R"({"fetch": "sometimes"})", "fetch"},   {R"({"dependencyStatus": 0})", "dependencyStatus"},
      {R"({"neverAnswer": 1})", "neverAnswer"}, {R"([])", "object"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(sdk::RemoteConfigProfile::fromJson(nlohmann::json::parse(c.doc), "", &error))
        << c.doc;
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
  }
  std::string error;
  sdk::RemoteConfigProfile p;
  EXPECT_FALSE(sdk::RemoteConfigProfile::load("/nonexistent/remote_config.json", "", p, error));
  EXPECT_NE(error.find("/nonexistent/remote_config.json"), std::string::npos);
}

TEST(RemoteConfigProfile, TheShippedProfileLoads) {
  std::string error;
  sdk::RemoteConfigProfile p;
  // TIDE_SOURCE_DIR has to be a string literal, because it is joined to the path by literal
  // concatenation.
  ASSERT_TRUE(sdk::RemoteConfigProfile::load(TIDE_SOURCE_DIR "/content/sdk/remote_config.json",
                                             TIDE_SOURCE_DIR "/content", p, error))
      << error;
  EXPECT_FALSE(p.neverAnswer);
  EXPECT_EQ(p.source, TIDE_SOURCE_DIR "/content/remote/remote_values.json");
}

}  // namespace
