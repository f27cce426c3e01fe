#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

template <class T>
bool parseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto r = std::from_chars(text.data(), end, out);
  return r.ec == std::errc() && r.ptr == end;
}

}  // namespace

const char* CommandLine::usage() {
  return "usage: tiderun [--headless] [--seconds N] [--seed N] [--data-dir DIR] [--content DIR]\n"
         "               [--remote-config FILE_OR_URL] [--ads-profile FILE] [--summary-json FILE]\n"
         "               [--screenshot FILE --frames N] [--size WxH] [--verbose]\n";
}

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& args, std::string* error) {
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
    } else if (a == "--verbose") {
      c.verbose = true;
    } else if (a == "--headless") {
      c.headless = true;
    } else if (a == "--seconds") {
      if (!value(v) || !parseNumber(v, c.seconds) || !(c.seconds > 0) || !std::isfinite(c.seconds))
        return fail("--seconds needs a positive number of game seconds");
    } else if (a == "--seed") {
      if (!value(v) || !parseNumber(v, c.seed)) return fail("--seed needs a non-negative integer");
    } else if (a == "--frames") {
      if (!value(v) || !parseNumber(v, c.frames) || c.frames < 1) return fail("--frames needs a positive integer");
    } else if (a == "--size") {
      auto x = std::string::npos;
      if (!value(v) || (x = v.find('x')) == std::string::npos || !parseNumber(v.substr(0, x), c.width) ||
          !parseNumber(v.substr(x + 1), c.height) || c.width < 64 || c.height < 64 || c.width > 8192 ||
          c.height > 8192)
        return fail("--size needs WIDTHxHEIGHT, for example 1280x720");
    } else if (a == "--data-dir") {
      if (!value(c.dataDir)) return fail("--data-dir needs a folder");
    } else if (a == "--content") {
      if (!value(c.contentDir)) return fail("--content needs a folder");
    } else if (a == "--remote-config") {
      if (!value(c.remoteConfig)) return fail("--remote-config needs a file or an http(s) URL");
    } else if (a == "--ads-profile") {
      if (!value(c.adsProfile)) return fail("--ads-profile needs a file");
    } else if (a == "--summary-json") {
      if (!value(c.summaryJson)) return fail("--summary-json needs a file");
    } else if (a == "--screenshot") {
      if (!value(c.screenshot)) return fail("--screenshot needs a PNG file");
    } else {
      return fail("unknown option '" + a + "'");
    }
  }
  return c;
}

std::string defaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/tiderunner";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/tiderunner";
  return "tiderunner-data";
}
