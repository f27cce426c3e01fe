// tiderun: the game. In a desktop window when there is a display, otherwise (or with
// --headless) a headless session stepped at 60 frames per second on simulated clocks.
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/HeadlessSession.h"
#ifdef TIDE_HAVE_DESKTOP
#include "app/DesktopSession.h"
#endif

namespace {

int runHeadless(GameApp& app) {
  SessionSummary summary = HeadlessSession(app).run();
  std::printf("%s", summary.describe().c_str());
  std::string error;
  const std::string& json = app.options().summaryJson;
  if (!json.empty() && !HeadlessSession::writeJson(summary, json, &error)) {
    std::fprintf(stderr, "tiderun: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto options = CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc), &error);
  if (!options) {
    std::fprintf(stderr, "tiderun: %s (--help lists the options)\n", error.c_str());
    return 2;
  }
  if (options->help) {
    std::printf("%s", CommandLine::usage());
    return 0;
  }
  GameApp app(*options);
#ifdef TIDE_HAVE_DESKTOP
  if (!options->headless) {
    DesktopSession desktop;
    auto opened = desktop.open(*options, &error);
    if (opened == DesktopSession::Result::Failed) {
      std::fprintf(stderr, "tiderun: %s\n", error.c_str());
      return 1;
    }
    if (opened == DesktopSession::Result::Finished) {
      if (!app.init(&error, options->screenshot.empty())) {
        std::fprintf(stderr, "tiderun: %s\n", error.c_str());
        return 1;
      }
      auto result = desktop.run(app, &error);
      app.quit();
      if (result == DesktopSession::Result::Failed) {
        std::fprintf(stderr, "tiderun: %s\n", error.c_str());
        return 1;
      }
      return 0;
    }
    std::printf("tiderun: %s; running the headless session instead\n", error.c_str());
  }
#endif
  if (!app.init(&error)) {
    std::fprintf(stderr, "tiderun: %s\n", error.c_str());
    return 1;
  }
  return runHeadless(app);
}
