#include "sdk/remote/RemoteConfigProfile.h"

#include <filesystem>
#include <initializer_list>
#include <utility>

#include "engine/util/JsonReader.h"
#include "engine/util/TextFile.h"

namespace sdk {

namespace {

using engine::json::Json;
using engine::json::ObjectReader;

void readSeconds(ObjectReader& o, const std::string& key, double& out) {
  const Json* v = o.optional(key);
  if (!v) return;
  if (!v->is_number() || v->get<double>() < 0 || v->get<double>() > 86400)
    o.fail(key, "must be a number of seconds from 0 to 86400");
  out = v->get<double>();
}

// One of `names`, as the value it stands for.
template <class E>
void readChoice(ObjectReader& o, const std::string& key,
                std::initializer_list<std::pair<const char*, E>> names, const char* told, E& out) {
  const Json* v = o.optional(key);
  if (!v) return;
  const std::string s = v->is_string() ? v->get<std::string>() : "";
  for (const auto& [name, value] : names)
    if (s == name) {
      out = value;
      return;
    }
  o.fail(key, std::string("must be ") + told);
}

}  // namespace

bool RemoteConfigProfile::isUrl(const std::string& source) {
  return source.rfind("http://", 0) == 0 || source.rfind("https://", 0) == 0;
}

std::optional<RemoteConfigProfile> RemoteConfigProfile::fromJson(const nlohmann::json& doc,
                                                                 const std::string& contentDir,
                                                                 std::string* error) {
  RemoteConfigProfile p;
  std::string why;
  const bool ok = engine::json::readValue(
      "",
      [&p, &doc](const engine::json::Reader& r) {
        ObjectReader o(r, doc, "");
        if (const Json* v = o.optional("source")) {
          if (!v->is_string()) o.fail("source", "must be a text");
          p.source = v->get<std::string>();
        }
        readSeconds(o, "latencySeconds", p.latencySeconds);
        readSeconds(o, "httpTimeoutSeconds", p.httpTimeoutSeconds);
        if (const Json* v = o.optional("maxAnswerBytes")) {
          if (!v->is_number_integer() || v->get<long long>() < 0 || v->get<long long>() > 1 << 30)
            o.fail("maxAnswerBytes", "must be a whole number of bytes from 0 to 1073741824");
          p.maxAnswerBytes = static_cast<std::size_t>(v->get<long long>());
        }
        if (o.has("neverAnswer")) p.neverAnswer = o.boolean("neverAnswer");
        using D = DependencyStatus;
        readChoice<D>(o, "dependencyStatus",
                      {{"available", D::Available},
                       {"disabled", D::UnavailableDisabled},
                       {"missing", D::UnavailableMissing},
                       {"updating", D::UnavailableUpdating},
                       {"other", D::UnavailableOther}},
                      "available, disabled, missing, updating or other", p.dependencyStatus);
        using F = FetchOutcome;
        readChoice<F>(o, "fetch",
                      {{"complete", F::Completed}, {"fail", F::Faulted}, {"cancel", F::Cancelled}},
                      "complete, fail or cancel", p.fetch);
        o.done();
      },
      why);
  if (!ok) {
    if (error) *error = why;
    return std::nullopt;
  }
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
