#include "game/services/StorePageSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

class StorePageFile : public ::testing::Test {
 protected:
  void write(const std::string& text) { dir.write("store.json", text); }
  tide_test::TempFolder dir{"tide-storepage"};
  // Built from dir, so it must stay declared after it; members are initialised in order of
  // declaration.
  const fs::path path = dir / "store.json";
};

TEST_F(StorePageFile, ReadsTheIdentifierAndClearsAnEarlierWarning) {
  // Digits and underscores are allowed inside a part, as long as the part does not start with a
  // digit.
  write(R"({"applicationId": "org.example.tide_2"})");
  std::string warning = "left from before";
  StorePageSettings s;
  EXPECT_TRUE(StorePageSettings::Load(path, s, warning));
  EXPECT_EQ(s.applicationId, "org.example.tide_2");
  EXPECT_EQ(warning, "");
}

TEST_F(StorePageFile, TheShippedFileHoldsAUsableIdentifier) {
  std::string warning;
  StorePageSettings s;
  EXPECT_TRUE(StorePageSettings::Load(fs::path(TIDE_SOURCE_DIR) / "content/settings/store.json", s,
                                      warning));
  EXPECT_EQ(warning, "");
  // The shipped and built-in identifiers are the same, so changing one means changing the other.
  // The return value and empty warning are what show that the file was really read.
  EXPECT_EQ(s.applicationId, StorePageSettings::kDefaultApplicationId);
}

TEST_F(StorePageFile, AFaultKeepsTheBuiltInIdentifierAndSaysWhereAndWhy) {
  struct Case {
    const char* name;
    const char* text;  // null: no file at all; "<folder>": a folder in its place
    const char* fault;
  };
  // Deeper than a writer can walk: it must not be written back into the warning.
  const std::string deep =
      R"({"applicationId": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
  const Case cases[] = {
      {"no file", nullptr, "cannot be read"},
      {"deeply nested", deep.c_str(), "found a value nested too deep"},
      {"a folder", "<folder>", "cannot be read"},
      {"empty", "", "not JSON"},
      {"broken", R"({"applicationId": "com.example.tide")", "not JSON"},
      {"a list", R"(["com.example.tide"])", "an object is needed, found an array"},
      {"no identifier", "{}", "missing 'applicationId'"},
      {"misspelt key", R"({"applicationID": "com.example.tide"})",
       "unknown member 'applicationID'"},
      {"extra key", R"({"applicationId": "com.example.tide", "x": 1})", "unknown member 'x'"},
      {"a number", R"({"applicationId": 12})", "found 12"},
      {"null", R"({"applicationId": null})", "found null"},
      {"empty text", R"({"applicationId": ""})", "found \"\""},
      {"one part", R"({"applicationId": "tiderunner"})", "found \"tiderunner\""},
      {"part starting with a digit", R"({"applicationId": "com.1tide"})", "found \"com.1tide\""},
      {"empty part", R"({"applicationId": "com..tide"})", "found \"com..tide\""},
      {"trailing dot", R"({"applicationId": "com.tide."})", "found \"com.tide.\""},
      {"a space", R"({"applicationId": "com.tide runner"})", "found \"com.tide runner\""},
      {"link characters", R"({"applicationId": "com.tide&x=1"})", "found \"com.tide&x=1\""},
  };
  for (const auto& c : cases) {
    std::error_code ec;
    fs::remove_all(path, ec);
    if (c.text && std::string(c.text) == "<folder>")
      fs::create_directory(path);
    else if (c.text)
      write(c.text);
    std::string warning;
    StorePageSettings s;
    s.applicationId = "org.example.left_from_before";
    EXPECT_FALSE(StorePageSettings::Load(path, s, warning)) << c.name;
    EXPECT_EQ(s.applicationId, StorePageSettings::kDefaultApplicationId) << c.name;
    EXPECT_EQ(warning.rfind(path.string() + ": ", 0), 0u) << c.name << ": " << warning;
    EXPECT_NE(warning.find(c.fault), std::string::npos) << c.name << ": " << warning;
    EXPECT_NE(warning.find(std::string("built-in identifier ") +
                           StorePageSettings::kDefaultApplicationId),
              std::string::npos)
        << c.name << ": " << warning;
  }
}

}  // namespace
