// The report page opened in Debian's Chromium, headless: every chart is drawn, no script fails,
// and each chart's area of a screenshot holds a drawing.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/ReportCommand.h"
#include "app/SimulateCommand.h"
#include "engine/util/Json.h"
#include "tests/support/TempFolder.h"

namespace {

std::string chromium() {
  // The first path that can be executed wins. An empty result means no browser was found, and the
  // test decides on that whether to skip or fail.
  for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
    if (::access(path, X_OK) == 0) return path;
  return {};
}

std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A plain text search, enough for a dumped page: it takes the first `name="` and reads up to the
// next quote. A missing attribute and an empty one both give an empty string.
std::string attribute(const std::string& dom, const std::string& name) {
  const std::string key = name + "=\"";
  const auto at = dom.find(key);
  if (at == std::string::npos) return {};
  const auto end = dom.find('"', at + key.size());
  const std::string raw = dom.substr(at + key.size(), end - at - key.size());
  std::string v;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    // Quotes inside an attribute's value are dumped as `&quot;`, so JSON kept there needs them
    // back before it can be parsed. The loop's own step adds one to the 5, passing all six
    // characters. Other entities stay as written.
    if (raw.compare(i, 6, "&quot;") == 0) {
      v += '"';
      i += 5;
    } else {
      v += raw[i];
    }
  }
  return v;
}

}  // namespace

TEST(ReportBrowser, ChartsRenderInHeadlessChromiumWithoutScriptErrors) {
  const std::string browser = chromium();
  if (browser.empty()) {
    // In CI a missing browser fails the test, since a skip could go unnoticed there. Elsewhere it
    // only skips.
    if (std::getenv("CI")) FAIL() << "chromium is not installed (scripts/setup.sh installs it)";
    GTEST_SKIP() << "chromium is not installed (scripts/setup.sh installs it)";
  }
  tide_test::TempFolder work("tide-report");
  const std::string content = std::string(TIDE_SOURCE_DIR) + "/content";
  for (const char* run : {"a", "b"})
    ASSERT_EQ(RunSimulateCommand({"--content", content, "--sessions", "3", "--seconds", "120",
                                  "--jobs", "2", "--quiet", "--out",
                                  (work / (std::string(run) + ".json")).string()}),
              0);
  const auto page = work / "report.html";
  ASSERT_EQ(RunReportCommand({(work / "a.json").string(), "--compare", (work / "b.json").string(),
                              "--out", page.string()}),
            0);
  const std::string html = readAll(page);
  EXPECT_EQ(html.find("<script src"), std::string::npos) << "the page must need no network";
  EXPECT_EQ(html.find("http://"), std::string::npos);

  // Root cannot run Chromium's sandbox; anyone else keeps it.
  const std::string flags =
      std::string(::geteuid() == 0 ? "--no-sandbox " : "") +
      "--headless --disable-gpu --hide-scrollbars --user-data-dir=" + (work / "profile").string() +
      " --window-size=1200,3400 ";
  // Both launches below share the flags. The window size must be the same in each, because the
  // chart boxes read from the first run's page are looked up in the second run's screenshot.
  const std::string url = "file://" + page.string();
  const auto dom = work / "dom.html";
  const auto shot = work / "shot.png";
  // `timeout` exits with a non-zero status when it has to stop the browser, so a hang fails here
  // too.
  ASSERT_EQ(std::system(("timeout 90 " + browser + " " + flags + "--dump-dom '" + url + "' > '" +
                         dom.string() + "' 2>/dev/null")
                            .c_str()),
            0);
  ASSERT_EQ(std::system(("timeout 90 " + browser + " " + flags + "--screenshot='" + shot.string() +
                         "' '" + url + "' > /dev/null 2>&1")
                            .c_str()),
            0);
  const std::string text = readAll(dom);
  EXPECT_EQ(attribute(text, "data-script-errors"), "");
  EXPECT_EQ(attribute(text, "data-charts-drawn"), "7");
  auto boxes = engine::json::parse(attribute(text, "data-chart-boxes"));
  ASSERT_TRUE(boxes && boxes->is_array()) << attribute(text, "data-chart-boxes");
  ASSERT_EQ(boxes->size(), 7u);

  int width = 0, height = 0, channels = 0;
  // The final 3 asks for red, green and blue whatever the file holds, which is what the 3-byte
  // step below relies on. `channels` receives the file's own count.
  unsigned char* pixels = stbi_load(shot.string().c_str(), &width, &height, &channels, 3);
  ASSERT_TRUE(pixels) << "no screenshot";
  for (const auto& box : *boxes) {
    const int x0 = box[0], y0 = box[1], w = box[2], h = box[3];
    ASSERT_GT(w, 100);
    ASSERT_GT(h, 100);
    // The row loop does not clamp y as the column loop clamps x, so this must stop the test before
    // pixels past the last row are read.
    ASSERT_LE(y0 + h, height) << "chart below the screenshot";
    long inked = 0, coloured = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < std::min(width, x0 + w); ++x) {
        const unsigned char* p = pixels + (static_cast<long>(y) * width + x) * 3;
        if (p[0] < 235 || p[1] < 235 || p[2] < 235) ++inked;
        if (std::abs(p[0] - p[2]) > 40) ++coloured;  // the data, not the grey axes
      }
    // More than one pixel in a hundred must be darker than near-white: over 800 for a box of 400
    // by 200.
    EXPECT_GT(inked, static_cast<long>(w) * h / 100) << box.dump();
    EXPECT_GT(coloured, 50) << box.dump();
  }
  stbi_image_free(pixels);
}
