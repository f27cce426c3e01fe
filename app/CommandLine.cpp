#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "app/ScreenState.h"
#include "engine/util/DecimalText.h"

namespace {

// Integers only, and the whole text must be the number: from_chars() stops at the first character
// it cannot use, so "12x" fails because r.ptr is not at the end. Empty text, a leading space or
// plus sign, and a value too large for T fail as well. "12x" still writes 12 to out, so out means
// nothing after false.
template <class T>
bool parseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto r = std::from_chars(text.data(), end, out);
  return r.ec == std::errc() && r.ptr == end;
}

// Chosen over the template when the target is a double. Here out keeps its old value when the text
// is not a number.
bool parseNumber(const std::string& text, double& out) {
  auto v = engine::parseDecimal(text);
  if (v) out = *v;
  return v.has_value();
}

}  // namespace

const char* CommandLine::usage() {
  return "usage: tiderun [options]\n"
         "\n"
         "  --headless               no window: a scripted player plays at 60 frames per second\n"
         "  --seconds N              game seconds of a headless session (default 300)\n"
         "  --seed N                 random seed (default 1)\n"
         "  --data-dir DIR           store, event log and other output\n"
         "                           (default $XDG_DATA_HOME/tiderunner or "
         "~/.local/share/tiderunner)\n"
         "  --content DIR            game content (default: found beside the executable)\n"
         "  --navmesh DIR            baked navigation meshes (default: the ones the build baked;\n"
         "                           a map whose mesh is missing or stale there is built at "
         "start)\n"
         "  --remote-config SRC      remote values: a JSON file or an http:// URL\n"
         "  --ads-profile FILE       ad-network simulation profile (default content/sdk/max.json)\n"
         "  --summary-json FILE      write the session summary as one JSON object\n"
         "  --screenshot FILE        render off screen and save a PNG (no display needed)\n"
         "  --frames N               frames before the screenshot (default 60)\n"
         "  --screen NAME            with --screenshot: once the game is up, bring up a screen\n"
         "                           (play, shop, claim, inventory, settings, died, unlock,\n"
         "                           followers),\n"
         "                           then render the frames\n"
         "  --size WxH               window or screenshot size (default 1280x720)\n"
         "  --icon FILE              draw the game's icon (256x256 PNG) and exit\n"
         "  --notifications          print the notifications scheduled in the data folder, and "
         "exit\n"
         "  --verbose                echo every engine log line to standard error, not only "
         "faults\n"
         "  --version                print the version and the commit, and exit\n"
         "  -h, --help               print this help, and exit\n"
         "\n"
         "  tiderun simulate ...     many headless sessions under one remote document (--help)\n"
         "  tiderun report ...       one HTML page from simulate's results, or A/B (--help)\n"
         "  tiderun export ...       the event log as analytics warehouse rows (--help)\n"
         "\n"
         "Exit status: 0 success, 1 a failed run, 2 a usage error.\n";
}

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& args,
                                              std::string* error) {
  CommandLine c;
  auto fail = [&](const std::string& message) {
    if (error) *error = message;
    return std::nullopt;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      c.help = true;
    } else if (a == "--version") {
      c.version = true;
    } else if (a == "--icon") {
      if (!value(c.icon)) return fail("--icon needs a PNG file");
    } else if (a == "--verbose") {
      c.verbose = true;
    } else if (a == "--notifications") {
      c.notifications = true;
    } else if (a == "--headless") {
      c.headless = true;
    } else if (a == "--seconds") {
      if (!value(v) || !parseNumber(v, c.seconds) || !(c.seconds > 0) || !std::isfinite(c.seconds))
        return fail("--seconds needs a positive number of game seconds");
    } else if (a == "--seed") {
      if (!value(v) || !parseNumber(v, c.seed)) return fail("--seed needs a non-negative integer");
      c.seedGiven = true;
    } else if (a == "--frames") {
      if (!value(v) || !parseNumber(v, c.frames) || c.frames < 1)
        return fail("--frames needs a positive integer");
    } else if (a == "--size") {
      auto x = std::string::npos;
      if (!value(v) || (x = v.find('x')) == std::string::npos ||
          !parseNumber(v.substr(0, x), c.width) || !parseNumber(v.substr(x + 1), c.height) ||
          c.width < 64 || c.height < 64 || c.width > 8192 || c.height > 8192)
        return fail("--size needs WIDTHxHEIGHT, for example 1280x720");
    } else if (a == "--data-dir") {
      if (!value(c.dataDir)) return fail("--data-dir needs a folder");
    } else if (a == "--content") {
      if (!value(c.contentDir)) return fail("--content needs a folder");
    } else if (a == "--navmesh") {
      if (!value(c.bakedNavigation)) return fail("--navmesh needs a folder");
    } else if (a == "--remote-config") {
      if (!value(c.remoteConfig)) return fail("--remote-config needs a file or an http(s) URL");
    } else if (a == "--ads-profile") {
      if (!value(c.adsProfile)) return fail("--ads-profile needs a file");
    } else if (a == "--summary-json") {
      if (!value(c.summaryJson)) return fail("--summary-json needs a file");
    } else if (a == "--screen") {
      if (!value(c.screen) || !ScreenState::known(c.screen))
        return fail(
            "--screen needs one of play, shop, claim, inventory, settings, died, unlock, "
            "followers");
    } else if (a == "--screenshot") {
      if (!value(c.screenshot)) return fail("--screenshot needs a PNG file");
    } else {
      return fail("unknown option '" + a + "'");
    }
  }
  if (!c.screen.empty() && c.screenshot.empty())
    return fail("--screen picks what a --screenshot shows; give the PNG file too");
  if (c.headless && !c.screenshot.empty())
    return fail("--screenshot renders the game's frames; it cannot be combined with --headless");
  return c;
}

// A variable that is set but empty counts as unset; otherwise an empty XDG_DATA_HOME would put the
// data in "/tiderunner" at the root of the file system. The last resort is relative, so it depends
// on the folder the program is run from.
std::string defaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/tiderunner";
  if (const char* h = std::getenv("HOME"); h && *h)
    return std::string(h) + "/.local/share/tiderunner";
  return "tiderunner-data";
}
