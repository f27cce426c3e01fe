/*
 * Checks where ContentLocator looks for the content folder and which place wins, using a temporary
 * tree whose executable path is only a string.
 */
#include "app/ContentLocator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// The scene/maps.json file is what makes a folder count as content here; an empty object is
// enough.
void makeContent(const fs::path& dir) {
  fs::create_directories(dir / "scene");
  std::ofstream(dir / "scene" / "maps.json") << "{}";
}

}  // namespace

TEST(ContentLocator, TakesTheFirstPlaceThatHoldsContent) {
  tide_test::TempFolder t("locator");
  const std::string exe = (t / "prefix" / "bin" / "tiderun").string();
  const std::string cwd = (t / "work").string();
  const fs::path installed = t / "prefix" / "share" / "tiderunner" / "content";
  const fs::path beside = t / "prefix" / "bin" / "content";
  const fs::path working = t / "work" / "content";

  EXPECT_EQ(ContentLocator::candidates(exe, cwd),
            (std::vector<std::string>{installed.string(), beside.string(), working.string()}));

  std::string why;
  // Nothing exists yet, so the search fails and the message names the three places in search
  // order.
  EXPECT_FALSE(ContentLocator::find(exe, cwd, &why));
  EXPECT_NE(why.find(installed.string() + ", " + beside.string() + ", " + working.string()),
            std::string::npos)
      << why;

  // A folder merely named content is not taken for it.
  fs::create_directories(working);
  EXPECT_FALSE(ContentLocator::find(exe, cwd, &why));
  // Content is added from the last place to the first, so each find must prefer the new folder
  // over those already filled.
  makeContent(working);
  EXPECT_EQ(ContentLocator::find(exe, cwd, &why), working.string());
  makeContent(beside);
  EXPECT_EQ(ContentLocator::find(exe, cwd, &why), beside.string());
  makeContent(installed);
  EXPECT_EQ(ContentLocator::find(exe, cwd, &why), installed.string());
}

TEST(ContentLocator, WithoutAnExecutableLooksInTheWorkingFolder) {
  EXPECT_EQ(ContentLocator::candidates("", "/w"), std::vector<std::string>{"/w/content"});
}
