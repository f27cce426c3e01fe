// tiderun: the game. In a desktop window when there is a display, otherwise (or with
// --headless) a headless session stepped at 60 frames per second on simulated clocks.
// The same source makes two programs: tiderun, which links no desktop library (no SDL, no GL)
// and hands every window, screenshot and icon over to tiderun-desktop beside it, and
// tiderun-desktop, which does them all itself. A headless start pays nothing for the desktop.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/BuildInfo.h"
#include "app/CommandLine.h"
#include "app/ContentLocator.h"
#include "app/GameApp.h"
#include "app/HeadlessSession.h"
#include "app/NotificationPlan.h"
#include "app/Subcommands.h"
#ifdef TIDE_HAVE_DESKTOP
#include "app/DesktopSession.h"
#include "platform/desktop/Canvas2D.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/IconPainter.h"
#endif

namespace {

int failed(const std::string& why) {
  std::fprintf(stderr, "tiderun: %s\n", why.c_str());
  return kExitFailed;
}

int runHeadless(GameApp& app) {
  SessionSummary summary = HeadlessSession(app).run();
  std::printf("%s", summary.describe().c_str());
  std::string error;
  const std::string& json = app.options().summaryJson;
  if (!json.empty() && !HeadlessSession::writeJson(summary, json, &error)) return failed(error);
  return kExitOk;
}

[[maybe_unused]] bool haveDisplay() {
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
}

#ifdef TIDE_HAVE_DESKTOP
int drawIcon(const CommandLine& options) {
  constexpr int kSize = 256;
  if (!haveDisplay()) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  platform::DesktopHost host;
  platform::DesktopHost::Options o;
  o.width = o.height = kSize;
  o.visible = false;
  o.fontPath = options.contentDir + "/fonts/DejaVuSans.ttf";
  std::string error;
  if (!host.open(o, &error)) return failed("cannot draw the icon: " + error);
  host.canvas().begin(kSize, kSize);
  platform::paintIcon(host.canvas(), kSize);
  host.canvas().flush();
  host.window().finish();
  if (!platform::writeIconPng(options.icon, host.window().readPixels(), kSize, &error))
    return failed(error);
  std::printf("saved %s\n", options.icon.c_str());
  return kExitOk;
}
#endif

#if !defined(TIDE_HAVE_DESKTOP) && defined(TIDE_DESKTOP_PROGRAM)
// Replaces this process with the desktop front end beside it, same arguments; returns only
// when it cannot be started, with the reason.
std::string startDesktop(char** argv) {
  // Where this program is not known (no /proc, a bare name), the front end is looked up as it was.
  const std::filesystem::path self = ContentLocator::executablePath(argv[0]);
  const std::string program =
      self.empty() ? TIDE_DESKTOP_PROGRAM : (self.parent_path() / TIDE_DESKTOP_PROGRAM).string();
  std::vector<char*> args{const_cast<char*>(program.c_str())};
  for (char** a = argv + 1; *a; ++a) args.push_back(*a);
  args.push_back(nullptr);
  if (self.empty())
    ::execvp(program.c_str(), args.data());
  else
    ::execv(program.c_str(), args.data());
  return "the desktop front end " + program + " cannot be started: " + std::strerror(errno);
}
#endif

}  // namespace

int main(int argc, char** argv) {
  if (auto code = RunSubcommand(std::vector<std::string>(argv + 1, argv + argc))) return *code;
  std::string error;
  auto options = CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc), &error);
  if (!options) {
    std::fprintf(stderr, "tiderun: %s (--help lists the options)\n", error.c_str());
    return kExitUsage;
  }
  if (options->help) {
    std::printf("%s", CommandLine::usage());
    return kExitOk;
  }
  if (options->version) {
    std::printf("tiderun %s (commit %s)\n", BuildInfo::version(), BuildInfo::commit());
    return kExitOk;
  }
  if (options->notifications) return printNotificationPlan(*options);
  if (options->contentDir.empty()) {
    std::error_code ec;
    auto found = ContentLocator::find(ContentLocator::executablePath(argc > 0 ? argv[0] : nullptr),
                                      std::filesystem::current_path(ec).string(), &error);
    if (!found) return failed(error);
    options->contentDir = *found;
  }
  const bool screenshot = !options->screenshot.empty();
#ifdef TIDE_HAVE_DESKTOP
  if (!options->icon.empty()) return drawIcon(*options);
  // A screenshot needs no screen: SDL's offscreen driver renders through EGL.
  if (screenshot && !haveDisplay()) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  GameApp app(*options);
  if (!options->headless) {
    DesktopSession desktop;
    auto opened = desktop.open(*options, &error);
    if (opened == DesktopSession::Result::Failed) return failed(error);
    if (opened == DesktopSession::Result::Finished) {
      if (!app.init(&error, !screenshot)) return failed(error);
      auto result = desktop.run(app, &error);
      app.quit();
      if (result == DesktopSession::Result::Failed) return failed(error);
      return kExitOk;
    }
    if (screenshot) return failed("cannot render the screenshot: " + error);
    std::printf("tiderun: %s; running the headless session instead\n", error.c_str());
  }
#elif defined(TIDE_DESKTOP_PROGRAM)
  const bool window = !options->headless && haveDisplay();
  if (!options->icon.empty() || screenshot || window) {
    error = startDesktop(argv);
    if (!options->icon.empty()) return failed("cannot draw the icon: " + error);
    if (screenshot) return failed("cannot render the screenshot: " + error);
    std::printf("tiderun: %s; running the headless session instead\n", error.c_str());
  } else if (!options->headless) {
    std::printf("tiderun: no display (DISPLAY is not set); running the headless session instead\n");
  }
  GameApp app(*options);
#else
  if (!options->icon.empty() || screenshot)
    return failed("this build has no renderer (built without the desktop front end)");
  GameApp app(*options);
#endif
  if (!app.init(&error)) return failed(error);
  return runHeadless(app);
}
