#include "game/startup/ConfiguredRemoteValues.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/util/Json.h"
#include "game/ads/mediation/DataAdsMediationConfig.h"
#include "game/ads/mediation/NativeConfigRemote.h"
#include "tests/support/TempFolder.h"

namespace {

class ConfiguredContent : public ::testing::Test {
 protected:
  ConfiguredContent() {
    std::filesystem::create_directories(dir_ / "remote");
    std::filesystem::create_directories(dir_ / "levels");
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before Load
  // runs. Opening it truncates the file, so a later write replaces the earlier document.
  void write(const char* file, const std::string& text) { std::ofstream(dir_ / file) << text; }
  tide_test::TempFolder folder_{"tide-configured"};
  // Initialized from folder_, which therefore has to stay declared above it; the constructor body
  // uses it afterwards.
  std::filesystem::path dir_ = folder_.path();
};

TEST_F(ConfiguredContent, DocumentsBecomeTextsAndTheLevelListComesFromItsOwnFile) {
  write("remote/configured.json",
        R"({"my_mediation": {"typeMediation": 1}, "dataAdsConfig": "as text",
    "isShowOA": 1, "banner_type": 0.0})");
  write("levels/default_levels.json", R"([{"maxPoint": 10, "addPopint": 1}])");
  std::string error;
  auto c = ConfiguredRemoteValues::Load(dir_.string(), &error);
  ASSERT_TRUE(c) << error;
  // An object arrives as compact JSON text, so the space after the colon is gone, while a value
  // that is already a string arrives without quotes.
  EXPECT_EQ(c->my_mediation, R"({"typeMediation":1})");
  EXPECT_EQ(c->dataAdsConfig, "as text");
  EXPECT_EQ(c->isShowOA, 1);
  EXPECT_EQ(c->value_impress_ads, 1) << "unconfigured multipliers stay at 1";
  EXPECT_EQ(c->banner_collab, 0);
  // The keys come back sorted: maxPoint was written first, addPopint is expected first.
  EXPECT_EQ(c->dataLevelConfig, R"([{"addPopint":1,"maxPoint":10}])");
}

TEST_F(ConfiguredContent, AMissingOrBrokenLevelFileLeavesAnEmptyList) {
  write("remote/configured.json", "{}");
  std::vector<std::string> warnings;
  auto c = ConfiguredRemoteValues::Load(dir_.string(), nullptr, &warnings);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->dataLevelConfig, "[]");
  // A missing level file is accepted silently; one that is present but holds an object instead of
  // a list gives the same "[]" plus one warning.
  EXPECT_TRUE(warnings.empty());
  write("levels/default_levels.json", R"({"levels": []})");
  c = ConfiguredRemoteValues::Load(dir_.string(), nullptr, &warnings);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->dataLevelConfig, "[]");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("default_levels.json"), std::string::npos);
}

TEST_F(ConfiguredContent, MistakesNameTheFileAndTheKey) {
  struct Case {
    const char* text;
    const char* named;
  };
  const std::string deep =
      R"({"my_mediation": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
  const Case cases[] = {{R"({"isShowOA": "1"})", "isShowOA"},
                        {deep.c_str(), "my_mediation: is nested too deep"},
                        {R"({"banner_type": 1.5})", "banner_type"},
                        {R"({"isShowOa": 1})", "isShowOa"},
                        {R"({"isShowOA": )", "configured.json"},
                        {R"([])", "object"}};
  for (const auto& c : cases) {
    write("remote/configured.json", c.text);
    std::string error;
    EXPECT_FALSE(ConfiguredRemoteValues::Load(dir_.string(), &error)) << c.text;
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
    EXPECT_NE(error.find("configured.json"), std::string::npos) << error;
  }
  std::filesystem::remove(dir_ / "remote" / "configured.json");
  std::string error;
  EXPECT_FALSE(ConfiguredRemoteValues::Load(dir_.string(), &error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

TEST(ConfiguredRemoteValues, TheShippedContentLoadsWithUsableDocuments) {
  std::string error;
  std::vector<std::string> warnings;
  auto c = ConfiguredRemoteValues::Load(TIDE_SOURCE_DIR "/content", &error, &warnings);
  ASSERT_TRUE(c) << error;
  // The streamed front() is evaluated only when the check fails, so it is not called on an empty
  // list.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  DataAdsMediationConfig mediation;
  EXPECT_EQ(DataAdsMediationConfig::Parse(c->my_mediation, mediation), RecordRead::Record);
  EXPECT_TRUE(NativeConfigRemote::Parse(c->ads_config_native));
  auto ads = nlohmann::json::parse(c->dataAdsConfig);
  EXPECT_TRUE(ads["ConfigBanner"]["IsShow"].get<bool>());
  EXPECT_EQ(ads["StructAds"].size(), 14u) << "every interstitial placement";
  auto levels = nlohmann::json::parse(c->dataLevelConfig);
  ASSERT_TRUE(levels.is_array());
  EXPECT_FALSE(levels.empty()) << "the shipped level list is configured";
}

}  // namespace
