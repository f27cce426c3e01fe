/*
 * Builds a profile from JSON, starting from the defaults and overwriting one member at a time. The
 * first bad member ends the reading with an error, so a half-read profile is never handed out.
 * load adds the file reading and puts the path in front of whatever fault comes back from the
 * parser or from fromJson.
 */
#include "sdk/remote/RemoteConfigProfile.h"

#include <filesystem>

#include "engine/util/Json.h"
#include "engine/util/TextFile.h"

namespace sdk {

namespace {

// Always returns false, so a caller can record the fault and clear its own flag in one expression;
// a null `error` drops the text.
bool fail(std::string* error, const std::string& what) {
  if (error) *error = what;
  return false;
}

bool readSeconds(const nlohmann::json& v, const char* name, double& out, std::string* error) {
  // The type test comes first because get<double>() throws on a value that is not a number. Both
  // ends are accepted, and `out` keeps its default on failure.
  if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 86400)
    return fail(error, std::string("\"") + name + "\" must be a number of seconds from 0 to 86400");
  out = v.get<double>();
  return true;
}

}  // namespace

bool RemoteConfigProfile::isUrl(const std::string& source) {
  return source.rfind("http://", 0) == 0 || source.rfind("https://", 0) == 0;
}

std::optional<RemoteConfigProfile> RemoteConfigProfile::fromJson(const nlohmann::json& doc,
                                                                 const std::string& contentDir,
                                                                 std::string* error) {
  if (!doc.is_object()) {
    fail(error, "profile is not a JSON object");
    return std::nullopt;
  }
  RemoteConfigProfile p;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const std::string& key = it.key();
    const nlohmann::json& v = it.value();
    bool ok = true;
    if (key == "source") {
      if (!v.is_string())
        ok = fail(error, "\"source\" must be a text");
      else
        p.source = v.get<std::string>();
    } else if (key == "latencySeconds") {
      ok = readSeconds(v, "latencySeconds", p.latencySeconds, error);
    } else if (key == "httpTimeoutSeconds") {
      ok = readSeconds(v, "httpTimeoutSeconds", p.httpTimeoutSeconds, error);
    } else if (key == "maxAnswerBytes") {
      // Only JSON integers pass: 1048576 is accepted, but 1048576.0 and 1e6 are floating-point to
      // the parser and are refused. The sign is checked before the cast to the unsigned size.
      if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 1 << 30)
        ok = fail(error, "\"maxAnswerBytes\" must be a whole number of bytes from 0 to 1073741824");
      else
        p.maxAnswerBytes = static_cast<std::size_t>(v.get<long long>());
    } else if (key == "neverAnswer") {
      if (!v.is_boolean())
        ok = fail(error, "\"neverAnswer\" must be true or false");
      else
        p.neverAnswer = v.get<bool>();
    } else if (key == "dependencyStatus") {
      // A value that is not a string becomes an empty text, which matches no name and so ends in
      // the same error instead of an exception.
      std::string s = v.is_string() ? v.get<std::string>() : "";
      if (s == "available")
        p.dependencyStatus = DependencyStatus::Available;
      else if (s == "disabled")
        p.dependencyStatus = DependencyStatus::UnavailableDisabled;
      else if (s == "missing")
        p.dependencyStatus = DependencyStatus::UnavailableMissing;
      else if (s == "updating")
        p.dependencyStatus = DependencyStatus::UnavailableUpdating;
      else if (s == "other")
        p.dependencyStatus = DependencyStatus::UnavailableOther;
      else
        ok = fail(error,
                  "\"dependencyStatus\" must be available, disabled, missing, updating or other");
    } else if (key == "fetch") {
      std::string s = v.is_string() ? v.get<std::string>() : "";
      if (s == "complete")
        p.fetch = FetchOutcome::Completed;
      else if (s == "fail")
        p.fetch = FetchOutcome::Faulted;
      else if (s == "cancel")
        p.fetch = FetchOutcome::Cancelled;
      else
        ok = fail(error, "\"fetch\" must be complete, fail or cancel");
    } else {
      // A misspelt member is reported here rather than silently leaving its default in force.
      ok = fail(error, "unknown member \"" + key + "\"");
    }
    if (!ok) return std::nullopt;
  }
  // With the content folder "content", "remote/a.json" becomes "content/remote/a.json". URLs must
  // be left out because a path made from one also counts as relative, and an empty source must
  // stay empty for fetch to see that there is none.
  if (!p.source.empty() && !isUrl(p.source) && !contentDir.empty() &&
      std::filesystem::path(p.source).is_relative())
    p.source = (std::filesystem::path(contentDir) / p.source).string();
  return p;
}

bool RemoteConfigProfile::load(const std::string& path, const std::string& contentDir,
                               RemoteConfigProfile& out, std::string& error) {
  std::string text;
  if (!engine::readTextFile(path, text)) {
    error = path + ": cannot be read";
    return false;
  }
  // Shared by both steps, so it holds the parser's fault or fromJson's, whichever failed. `out` is
  // assigned only once both have succeeded.
  std::string why;
  auto doc = engine::json::parse(text, &why);
  std::optional<RemoteConfigProfile> p;
  if (doc) p = fromJson(*doc, contentDir, &why);
  if (!p) {
    error = path + ": " + why;
    return false;
  }
  out = std::move(*p);
  return true;
}

}  // namespace sdk
