#include "app/ReportCommand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

#include "app/ReportPage.h"
#include "engine/util/TextFile.h"

namespace json = engine::json;
using json::Json;

namespace {

constexpr const char* kDefaultChartLibrary = "/usr/share/javascript/chart.js/chart.min.js";
// Two-sided 95 % point of the normal distribution: the interval is the mean plus or minus this
// many standard errors.
constexpr double kZ95 = 1.959964;

struct Stats {
  double mean = 0, sd = 0, lo = 0, hi = 0;
  std::size_t n = 0;
};

// Uses the sample deviation (divided by n - 1) and a normal interval. For {1, 3} the mean is 2, sd
// is 1.414 and the half width 1.96, giving about 0.04 to 3.96. An empty list gives all zeros; a
// single value gives sd 0 and an interval of no width, which says nothing about certainty.
Stats stats(const std::vector<double>& v) {
  Stats s;
  s.n = v.size();
  if (v.empty()) return s;
  for (double x : v) s.mean += x;
  s.mean /= static_cast<double>(v.size());
  if (v.size() > 1) {
    double ss = 0;
    for (double x : v) ss += (x - s.mean) * (x - s.mean);
    s.sd = std::sqrt(ss / static_cast<double>(v.size() - 1));
  }
  const double half = kZ95 * s.sd / std::sqrt(static_cast<double>(v.size()));
  s.lo = s.mean - half;
  s.hi = s.mean + half;
  return s;
}

Json statsJson(const Stats& s) {
  return {{"mean", s.mean}, {"sd", s.sd}, {"ci", {s.lo, s.hi}}, {"n", s.n}};
}

// Interpolates linearly between sorted neighbours. For {10, 20, 30, 40} and q = 0.5 the position
// is 1.5, so the answer is 25. The list is taken by value because it is sorted here, and an empty
// one answers 0. q must lie in 0 to 1.
double quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const double pos = q * static_cast<double>(v.size() - 1);
  const auto i = static_cast<std::size_t>(pos);
  const double f = pos - static_cast<double>(i);
  return i + 1 < v.size() ? v[i] * (1 - f) + v[i + 1] * f : v[i];
}

// Equal bins from lo to hi, with bins + 1 edges. Values outside the range are counted in the first
// or last bin, so the counts add up to the number of values: with 0 to 10 in 5 bins, 3 falls in
// bin 1, and 10 computes to 5 and is clamped to 4.
Json histogram(const std::vector<double>& v, double lo, double hi, int bins) {
  // An empty or reversed range would divide by zero or worse below, as when no session earned
  // anything and the top is 0.
  if (!(hi > lo)) hi = lo + 1;
  std::vector<int> counts(static_cast<std::size_t>(bins), 0);
  for (double x : v) {
    int b = static_cast<int>((x - lo) / (hi - lo) * bins);
    counts[static_cast<std::size_t>(std::clamp(b, 0, bins - 1))] += 1;
  }
  Json edges = Json::array();
  for (int i = 0; i <= bins; ++i) edges.push_back(lo + (hi - lo) * i / bins);
  return {{"edges", edges}, {"counts", counts}};
}

// Separates the shows that enter the oracle ratio from other formats; a show without a format is
// not full-screen.
bool fullScreen(const Json& show) {
  const std::string f = show.value("format", "");
  return f == "interstitial" || f == "rewarded" || f == "appopen";
}

std::string money(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", v);
  return text;
}

}  // namespace

namespace {

// Bounds of a sweep the report can be drawn for: beyond them a file is not a sweep's result
// (and its per-minute and per-session tables would not fit in memory).
constexpr int kMostSessions = 1000000;
constexpr double kMostSeconds = 1e7;

// Why the header or a session of a result file cannot be reported on; empty when they can.
std::string faultOf(const Json& doc) {
  const auto sessions = doc.find("sessions");
  if (sessions == doc.end() || !sessions->is_number_integer() || sessions->get<long long>() < 0 ||
      sessions->get<long long>() > kMostSessions)
    return "\"sessions\" must be a whole number from 0 to " + std::to_string(kMostSessions);
  const auto seconds = doc.find("seconds");
  if (seconds == doc.end() || !seconds->is_number() || !(seconds->get<double>() > 0) ||
      seconds->get<double>() > kMostSeconds)
    return "\"seconds\" must be a number above 0 and at most " +
           std::to_string(static_cast<long long>(kMostSeconds));
  const long long count = sessions->get<long long>();
  for (const Json& r : doc["results"]) {
    if (!r.is_object() || !r.contains("index")) continue;
    const Json& index = r["index"];
    if (!index.is_number_integer() || index.get<long long>() < 0 || index.get<long long>() >= count)
      return "a session's \"index\" must be a whole number below " + std::to_string(count) +
             ", found " + index.dump();
  }
  return {};
}

}  // namespace

std::optional<Json> MergeSimulationResults(const std::vector<std::string>& files,
                                           std::string* error) {
  auto fail = [&](std::string why) -> std::optional<Json> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (files.empty()) return fail("no results to report on");
  Json merged;
  std::map<int, Json> sessions;
  for (const std::string& file : files) {
    std::string text, why;
    if (!engine::readTextFile(file, text)) return fail("cannot read '" + file + "'");
    auto doc = json::parse(text, &why);
    if (!doc || !doc->is_object() || !doc->contains("tiderun_simulation") ||
        !(*doc)["results"].is_array())
      return fail("'" + file + "' is not a result of tiderun simulate" +
                  (why.empty() ? "" : ": " + why));
    if (const std::string fault = faultOf(*doc); !fault.empty())
      return fail("'" + file + "' is not a result of tiderun simulate: " + fault);
    Json sweep = {{"sessions", (*doc)["sessions"]},
                  {"seconds", (*doc)["seconds"]},
                  {"seed", (*doc)["seed"]},
                  {"remote_config", (*doc)["remote_config"]},
                  {"ads_profile", (*doc)["ads_profile"]}};
    if (merged.is_null())
      merged = sweep;
    else if (merged != sweep)
      return fail("'" + file + "' belongs to another sweep (" + sweep.dump() + ", not " +
                  merged.dump() + ")");
    for (auto& r : (*doc)["results"])
      if (r.contains("index") && !r.contains("error")) sessions[r["index"].get<int>()] = r;
  }
  Json results = Json::array(), missing = Json::array();
  const int total = merged["sessions"].get<int>();
  for (int i = 0; i < total; ++i) {
    auto it = sessions.find(i);
    if (it == sessions.end())
      missing.push_back(i);
    else
      results.push_back(std::move(it->second));
  }
  merged["files"] = files;
  merged["results"] = std::move(results);
  merged["missing"] = std::move(missing);
  return merged;
}

namespace {

std::vector<double> sessionRevenues(const Json& merged) {
  std::vector<double> v;
  for (const Json& r : merged["results"]) v.push_back(r.value("revenue_usd", 0.0));
  return v;
}

// Gaps in game seconds between interstitials that were really displayed. `last` restarts at -1 for
// each session, so no gap spans two sessions: displays at 60, 200 and 290 give 140 and 90, and a
// session with one display gives nothing.
std::vector<double> interstitialSpacings(const Json& merged) {
  std::vector<double> v;
  for (const Json& r : merged["results"]) {
    double last = -1;
    for (const Json& s : r["shows"]) {
      if (s.value("format", "") != "interstitial" || !s.value("displayed", false)) continue;
      const double t = s.value("t", 0.0);
      if (last >= 0) v.push_back(t - last);
      last = t;
    }
  }
  return v;
}

}  // namespace

// The revenue top is the largest session plus a hair, so that session falls inside the last bin
// instead of on its edge. The spacing top is the 98th percentile, at least 60 seconds, so a few
// very long gaps do not squeeze the rest; they are counted in the last bin.
HistogramTops HistogramTopsOf(const Json& merged) {
  return {quantile(sessionRevenues(merged), 1.0) * 1.0001,
          std::max(60.0, quantile(interstitialSpacings(merged), 0.98))};
}

namespace {

// What the sessions of a run add up to, gathered in one pass over them.
struct RunTally {
  struct Fill {
    std::string network, format, unit;
    double floor = 0;
    long requests = 0, fills = 0;
  };
  explicit RunTally(int minutes) : minutes(minutes), perMinute(minutes, 0.0) {}

  int minutes;
  std::vector<double> revenue, ratios, spacing;
  std::vector<double> perMinute;
  std::map<std::pair<std::string, std::string>, int> shows;
  std::map<std::string, std::pair<double, double>> oracleByFormat;  // paid, attainable
  std::map<std::string, Fill> fills;
  std::vector<std::vector<double>> mapsAt;   // per sample slot, maps unlocked per session
  std::map<int, std::vector<double>> reach;  // map number -> game seconds per session
  double paidAll = 0, attainableAll = 0;

  std::size_t minuteOf(double t) const {
    return static_cast<std::size_t>(std::clamp(static_cast<int>(t / 60), 0, minutes - 1));
  }
};

// A session's full-screen shows and banners: revenue per minute, shows per placement, the
// interstitials' spacing and what the oracle could have had.
void tallyShows(const Json& r, RunTally& t) {
  double paid = 0, attainable = 0, lastInterstitial = -1;
  for (const Json& s : r["shows"]) {
    if (!fullScreen(s)) continue;
    const double at = s.value("t", 0.0);
    const std::string format = s.value("format", "");
    if (s.value("displayed", false)) {
      t.perMinute[t.minuteOf(at)] += s.value("revenue", 0.0);
      std::string where = s.value("placement", "");
      ++t.shows[{where.empty() ? (format == "appopen" ? "app open" : "(none)") : where, format}];
      if (format == "interstitial") {
        if (lastInterstitial >= 0) t.spacing.push_back(at - lastInterstitial);
        lastInterstitial = at;
      }
    }
    paid += s.value("revenue", 0.0);
    attainable += s.value("best", 0.0);
    t.oracleByFormat[format].first += s.value("revenue", 0.0);
    t.oracleByFormat[format].second += s.value("best", 0.0);
  }
  for (const Json& b : r["banners"])
    t.perMinute[t.minuteOf(b[0].get<double>())] += b[1].get<double>();
  t.paidAll += paid;
  t.attainableAll += attainable;
  if (attainable > 0) t.ratios.push_back(paid / attainable);
}

// A session's requests and fills per ad unit.
void tallyUnits(const Json& r, RunTally& t) {
  for (const Json& u : r["units"]) {
    const std::string key =
        u.value("network", "") + " " + u.value("format", "") + " " + u.value("unit", "");
    RunTally::Fill& f = t.fills[key];
    f.network = u.value("network", "");
    f.format = u.value("format", "");
    f.unit = u.value("unit", "");
    f.floor = u.value("floor", 0.0);
    f.requests += u.value("requests", 0L);
    f.fills += u.value("fills", 0L);
  }
}

// A session's maps unlocked over time, and when it reached maps 2 to 10 (never: infinity).
void tallyProgress(const Json& r, RunTally& t) {
  const Json& samples = r["progression"];
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (t.mapsAt.size() <= i) t.mapsAt.resize(i + 1);
    t.mapsAt[i].push_back(samples[i][1].get<double>());
  }
  const Json& unlocks = r["unlocks"];
  for (int map = 2; map <= 10; ++map)
    t.reach[map].push_back(static_cast<std::size_t>(map - 2) < unlocks.size()
                               ? unlocks[static_cast<std::size_t>(map - 2)].get<double>()
                               : INFINITY);
}

Json fillRows(const RunTally& t) {
  Json rows = Json::array();
  for (const auto& [key, f] : t.fills) {
    char label[200];
    std::snprintf(label, sizeof label, "%s %s %s (floor $%.2f)", f.network.c_str(),
                  f.format.c_str(), f.unit.c_str(), f.floor);
    rows.push_back({{"label", label},
                    {"network", f.network},
                    {"format", f.format},
                    {"unit", f.unit},
                    {"floor", f.floor},
                    {"requests", f.requests},
                    {"fills", f.fills},
                    {"rate", f.requests ? static_cast<double>(f.fills) / f.requests : 0.0}});
  }
  return rows;
}

Json oracleJson(const RunTally& t, double n) {
  Json byFormat = Json::object();
  for (const auto& [format, pa] : t.oracleByFormat)
    byFormat[format] = pa.second > 0 ? pa.first / pa.second : 0.0;
  return {{"ratio", t.attainableAll > 0 ? t.paidAll / t.attainableAll : 0.0},
          {"paid", t.paidAll / n},
          {"attainable", t.attainableAll / n},
          {"by_format", byFormat},
          {"sessions", statsJson(stats(t.ratios))},
          {"session_hist", histogram(t.ratios, 0, 1.0001, 20)}};
}

// Maps unlocked over time (median and quartiles; samples 30 s apart) and the median minutes to
// reach each map.
void writeProgress(const RunTally& t, Json& a) {
  Json med = Json::array(), p25 = Json::array(), p75 = Json::array();
  for (std::size_t i = 0; i < t.mapsAt.size(); ++i) {
    const double minute = static_cast<double>(i) * 30 / 60;
    med.push_back({minute, quantile(t.mapsAt[i], 0.5)});
    p25.push_back({minute, quantile(t.mapsAt[i], 0.25)});
    p75.push_back({minute, quantile(t.mapsAt[i], 0.75)});
  }
  a["progression"] = {{"median", med}, {"p25", p25}, {"p75", p75}};
  Json reachJson = Json::object();
  for (const auto& [map, times] : t.reach) {
    const double m = quantile(times, 0.5);
    reachJson[std::to_string(map)] = std::isfinite(m) ? Json(m / 60) : Json(nullptr);
  }
  a["median_minutes_to_map"] = reachJson;
}

}  // namespace

Json AnalyseSimulation(const Json& merged, const std::string& name, HistogramTops tops) {
  const Json& results = merged["results"];
  const double seconds = merged.value("seconds", 1800.0);
  RunTally t(std::max(1, static_cast<int>(std::ceil(seconds / 60))));
  for (const Json& r : results) {
    t.revenue.push_back(r.value("revenue_usd", 0.0));
    tallyShows(r, t);
    tallyUnits(r, t);
    tallyProgress(r, t);
  }
  const double n = std::max<double>(1, static_cast<double>(results.size()));
  const Stats rs = stats(t.revenue);
  const double perHour = 3600 / seconds;

  Json a;
  a["name"] = name;
  a["remote_config"] = merged.value("remote_config", "");
  a["ads_profile"] = merged.value("ads_profile", "");
  a["sessions"] = results.size();
  a["missing"] = merged.value("missing", Json::array());
  a["seconds"] = seconds;
  a["revenue"] = statsJson(rs);
  a["revenue"]["median"] = quantile(t.revenue, 0.5);
  a["revenue_per_hour"] = {{"mean", rs.mean * perHour}, {"ci", {rs.lo * perHour, rs.hi * perHour}}};
  const HistogramTops own = HistogramTopsOf(merged);
  if (!(tops.revenue > 0)) tops.revenue = own.revenue;
  if (!(tops.spacing > 0)) tops.spacing = own.spacing;
  a["revenue_hist"] = histogram(t.revenue, 0, tops.revenue, 20);
  Json minutesJson = Json::array();
  for (int m = 0; m < t.minutes; ++m)
    minutesJson.push_back({m + 0.5, t.perMinute[static_cast<std::size_t>(m)] / n});
  a["revenue_per_minute"] = minutesJson;
  Json showRows = Json::array();
  for (const auto& [key, count] : t.shows)
    showRows.push_back(
        {{"placement", key.first}, {"format", key.second}, {"per_session", count / n}});
  a["shows"] = showRows;
  a["fill"] = fillRows(t);
  a["spacing_hist"] = histogram(t.spacing, 0, tops.spacing, 20);
  a["spacing_median"] = quantile(t.spacing, 0.5);
  a["oracle"] = oracleJson(t, n);
  writeProgress(t, a);
  return a;
}

// With two runs, both histograms use the larger of the two tops, so their bins have the same edges
// and can be compared bar by bar. "b" and "difference" exist only then; the page decides by the
// presence of "b".
Json ReportFigures(const Json& a, const std::optional<Json>& b) {
  if (!b) return {{"a", AnalyseSimulation(a, "run")}};
  const HistogramTops ta = HistogramTopsOf(a), tb = HistogramTopsOf(*b);
  const HistogramTops shared{std::max(ta.revenue, tb.revenue), std::max(ta.spacing, tb.spacing)};
  return {{"a", AnalyseSimulation(a, "A", shared)},
          {"b", AnalyseSimulation(*b, "B", shared)},
          {"difference", CompareSimulations(a, *b)}};
}

// Pairs the sessions by index and takes statistics of B minus A within each pair, which removes
// the spread that both runs share when their seeds match. Sessions found in only one run are left
// out.
Json CompareSimulations(const Json& a, const Json& b) {
  std::map<int, double> ra;
  for (const Json& r : a["results"]) ra[r["index"].get<int>()] = r.value("revenue_usd", 0.0);
  std::vector<double> diff;
  double meanA = 0;
  for (const Json& r : b["results"]) {
    auto it = ra.find(r["index"].get<int>());
    if (it == ra.end()) continue;
    diff.push_back(r.value("revenue_usd", 0.0) - it->second);
    meanA += it->second;
  }
  const Stats d = stats(diff);
  // A's mean over the paired sessions only, so it matches the differences it is compared with. A
  // mean difference of 0.02 on 0.10 gives 0.2, shown as +20 %.
  meanA /= std::max<double>(1, static_cast<double>(diff.size()));
  Json out = statsJson(d);
  out["relative"] = meanA > 0 ? d.mean / meanA : 0.0;
  // Dividing both ends by meanA treats it as a fixed number; its own uncertainty does not widen
  // the interval.
  out["relative_ci"] = meanA > 0 ? Json{d.lo / meanA, d.hi / meanA} : Json{0.0, 0.0};
  // Pairing by index means little if the seeds or markets differ, so the page adds a note when
  // this is false. A key absent from both runs compares as equal.
  out["same_seeds"] = a.value("seed", Json()) == b.value("seed", Json()) &&
                      a.value("ads_profile", Json()) == b.value("ads_profile", Json());
  return out;
}

namespace {

std::string escapeHtml(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '&')
      out += "&amp;";
    else if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}

// Keeps a "</script" inside inlined text from ending the element.
std::string scriptSafe(std::string s) {
  // In a JavaScript string the added backslash changes nothing, so the text keeps its meaning.
  // Stepping by 3 moves past the replacement just written.
  for (std::size_t at = 0; (at = s.find("</", at)) != std::string::npos; at += 3)
    s.replace(at, 2, "<\\/");
  return s;
}

// One table row for one analysed run. The map arguments must be keys that AnalyseSimulation wrote
// ("2" to "10"), because looking up a key on a const object requires that it exists.
std::string figuresTable(const Json& r) {
  auto ci = [](const Json& v) {
    return "[" + money(v[0].get<double>()) + ", " + money(v[1].get<double>()) + "]";
  };
  auto reach = [&](const char* map) {
    const Json& m = r["median_minutes_to_map"][map];
    char text[32];
    if (m.is_null()) return std::string("not reached");
    std::snprintf(text, sizeof text, "%.1f min", m.get<double>());
    return std::string(text);
  };
  char ratio[32];
  std::snprintf(ratio, sizeof ratio, "%.1f %%", r["oracle"]["ratio"].get<double>() * 100);
  std::string t = "<tr><td>" + escapeHtml(r.value("name", "")) + "</td><td>" +
                  std::to_string(r["sessions"].get<int>()) + "</td><td>" +
                  money(r["revenue"]["mean"].get<double>()) + " " + ci(r["revenue"]["ci"]) +
                  "</td><td>" + money(r["revenue_per_hour"]["mean"].get<double>()) + " " +
                  ci(r["revenue_per_hour"]["ci"]) + "</td><td>" + ratio + "</td><td>" + reach("5") +
                  "</td><td>" + reach("10") + "</td></tr>";
  return t;
}

}  // namespace

std::string RenderReportHtml(const Json& figures, const std::string& chartLibrary) {
  // The error handler comes before the other scripts so that it can catch their failures too. It
  // gathers the messages in an attribute of the root element, where they can be read from the
  // finished page.
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
      "<title>Tide Runner mediation report</title>\n"
      "<script>window.onerror = function (message) { var e = document.documentElement; "
      "e.setAttribute('data-script-errors', (e.getAttribute('data-script-errors') || '') + "
      "message + ';'); };</script>\n<style>";
  html += kReportCss;
  html += "</style>\n</head><body>\n<h1>Tide Runner mediation report</h1>\n";
  const Json& a = figures["a"];
  const bool compare = figures.contains("b");
  html += "<p class=\"note\">" + std::to_string(a["sessions"].get<int>()) + " sessions of " +
          std::to_string(static_cast<int>(a["seconds"].get<double>())) +
          " game seconds each; 95 % intervals from the spread between sessions. The oracle "
          "ratio is the revenue of the full-screen ads shown over that of the best ad ready on "
          "either network at each show.</p>\n";
  if (!a["missing"].empty())
    html += "<p><b>Sessions missing from the results:</b> " + a["missing"].dump() + "</p>\n";
  html +=
      "<table><tr><th>run</th><th>sessions</th><th>revenue per session, US$ [95 %]</th>"
      "<th>per game hour [95 %]</th><th>oracle ratio</th><th>median to map 5</th>"
      "<th>median to map 10</th></tr>\n" +
      figuresTable(a);
  if (compare) html += figuresTable(figures["b"]);
  html += "</table>\n";
  if (compare) {
    const Json& d = figures["difference"];
    char text[400];
    // Percent signs are doubled because this text is a format string. The relative figures are
    // fractions until here, hence the factor 100, and their sign is always printed to show the
    // direction of the change.
    std::snprintf(text, sizeof text,
                  "<p><b>B − A:</b> %s US$ per session [95 %%: %s, %s] over %d paired sessions "
                  "(%+.1f %% [%+.1f %%, %+.1f %%])%s.</p>\n",
                  money(d["mean"].get<double>()).c_str(), money(d["ci"][0].get<double>()).c_str(),
                  money(d["ci"][1].get<double>()).c_str(), d["n"].get<int>(),
                  d["relative"].get<double>() * 100, d["relative_ci"][0].get<double>() * 100,
                  d["relative_ci"][1].get<double>() * 100,
                  d["same_seeds"].get<bool>() ? "" : "; the runs differ in seed or markets");
    html += text;
  }
  // The first entry of each pair becomes the canvas id and the second its heading, so the ids must
  // stay in step with the drawing script.
  const char* sections[][2] = {
      {"revenueHistogram", "Revenue per session"},
      {"revenuePerMinute", "Revenue per game minute over session time"},
      {"showsPerPlacement", "Shows per placement and format"},
      {"fillPerUnit", "Fill per unit and floor"},
      {"interstitialSpacing", "Interstitial spacing"},
      {"oracleRatio", "Oracle ratio per session"},
      {"progression", "Progression: maps unlocked over game time"},
  };
  for (const auto& s : sections)
    html += std::string("<h2>") + s[1] + "</h2>\n<div class=\"chart\"><canvas id=\"" + s[0] +
            "\"></canvas></div>\n";
  html +=
      "<h2>Units</h2>\n<table><tr><th>unit</th><th>floor</th><th>requests</th><th>fills</th>"
      "<th>fill</th></tr>\n";
  // This table covers the first run only; the second run's units are still in the embedded
  // figures.
  for (const Json& f : a["fill"]) {
    char row[400];
    std::snprintf(row, sizeof row,
                  "<tr><td>%s</td><td>%.2f</td><td>%ld</td><td>%ld</td><td>%.1f %%</td></tr>\n",
                  escapeHtml(f["network"].get<std::string>() + " " +
                             f["format"].get<std::string>() + " " + f["unit"].get<std::string>())
                      .c_str(),
                  f["floor"].get<double>(), f["requests"].get<long>(), f["fills"].get<long>(),
                  f["rate"].get<double>() * 100);
    html += row;
  }
  html += "</table>\n<script>";
  // Scripts run in document order: the library first, then the data, then the code that draws from
  // both.
  html += scriptSafe(chartLibrary);
  html += "</script>\n<script>window.TIDE_REPORT = ";
  // The `replace` handler swaps invalid UTF-8 for the replacement character; the default would
  // throw and there would be no page.
  html += scriptSafe(figures.dump(-1, ' ', false, Json::error_handler_t::replace));
  html += ";</script>\n<script>";
  html += kReportJs;
  html += "</script>\n</body></html>\n";
  return html;
}

int RunReportCommand(const std::vector<std::string>& args) {
  std::vector<std::string> filesA, filesB;
  std::string out = "report.html", library, figuresOut;
  bool toB = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& to) {
      if (i + 1 >= args.size()) return false;
      to = args[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      std::printf(
          "usage: tiderun report RESULTS... [--compare RESULTS...] [--out FILE]\n"
          "                      [--chart-library FILE] [--figures FILE]\n"
          "Writes one self-contained HTML page (default report.html) from the results of\n"
          "tiderun simulate; several files (the shards of a sweep) are merged. With --compare\n"
          "the files after it are run B (the same seeds and markets under another document)\n"
          "and the page gives B - A per session with its 95 %% interval. The charts are drawn\n"
          "by Chart.js, inlined from FILE (default %s, Debian's libjs-chart.js, or\n"
          "$TIDE_CHART_JS). --figures also writes the figures as JSON.\n",
          kDefaultChartLibrary);
      return 0;
    } else if (a == "--compare") {
      toB = true;
    } else if (a == "--out" && value(out)) {
    } else if (a == "--chart-library" && value(library)) {
    } else if (a == "--figures" && value(figuresOut)) {
    } else if (!a.empty() && a[0] != '-') {
      (toB ? filesB : filesA).push_back(a);
    } else {
      std::fprintf(stderr, "tiderun report: bad or incomplete option '%s'\n", a.c_str());
      return 2;
    }
  }
  if (filesA.empty() || (toB && filesB.empty())) {
    std::fprintf(stderr, "tiderun report: which results? (--help)\n");
    return 2;
  }
  if (library.empty()) {
    const char* env = std::getenv("TIDE_CHART_JS");
    library = env && *env ? env : kDefaultChartLibrary;
  }
  std::string chartJs;
  if (!engine::readTextFile(library, chartJs)) {
    std::fprintf(stderr,
                 "tiderun report: cannot read the charting library '%s' (apt-get install "
                 "libjs-chart.js, which scripts/setup.sh installs)\n",
                 library.c_str());
    return 1;
  }
  std::string error;
  auto a = MergeSimulationResults(filesA, &error);
  std::optional<Json> b;
  if (a && !filesB.empty()) b = MergeSimulationResults(filesB, &error);
  if (!a || (!filesB.empty() && !b)) {
    std::fprintf(stderr, "tiderun report: %s\n", error.c_str());
    return 1;
  }
  // The sessions' own records are read as they are: one of the wrong kind ends the report.
  Json figures;
  try {
    figures = ReportFigures(*a, b);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tiderun report: a session's record cannot be read: %s\n", e.what());
    return 1;
  }
  std::ofstream file(out, std::ios::trunc);
  file << RenderReportHtml(figures, chartJs);
  file.flush();
  if (!file) {
    std::fprintf(stderr, "tiderun report: cannot write '%s'\n", out.c_str());
    return 1;
  }
  if (!figuresOut.empty()) std::ofstream(figuresOut, std::ios::trunc) << figures.dump(2) << '\n';
  std::fprintf(stderr, "tiderun report: %s\n", out.c_str());
  return 0;
}
