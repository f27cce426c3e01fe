#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/util/Json.h"

// Merges the results of `tiderun simulate` runs or shards of one sweep: sessions by index
// (a session met twice is kept once); "missing" lists the indices no file had. Nullopt with
// `error` when a file cannot be read or is not a simulation result, or when files disagree on
// the sweep (sessions, seconds, seed, document, profiles).
std::optional<engine::json::Json> MergeSimulationResults(const std::vector<std::string>& files,
                                                         std::string* error);

// The report's figures of merged results: revenue per session (mean, 95 % interval, histogram),
// per game hour, per game minute over session time, shows per placement and format, fill per
// unit and floor, interstitial spacing, the ready-best oracle ratio, progression over time.
// Histograms drawn side by side need the same bins: `tops` gives their upper ends (0: the
// run's own).
struct HistogramTops {
  double revenue = 0;  // US dollars per session
  double spacing = 0;  // game seconds between interstitials
};
HistogramTops HistogramTopsOf(const engine::json::Json& merged);
engine::json::Json AnalyseSimulation(const engine::json::Json& merged, const std::string& name,
                                     HistogramTops tops = {});

// The figures of a report: {"a": ...} alone, or with "b" and their "difference", on shared bins.
engine::json::Json ReportFigures(const engine::json::Json& a,
                                 const std::optional<engine::json::Json>& b);

// A against B on the same seeds: the per-session revenue difference B - A, paired by session
// index, with its 95 % interval.
engine::json::Json CompareSimulations(const engine::json::Json& a, const engine::json::Json& b);

// The self-contained page: figures, the page's script and style, and the charting library's
// source inlined.
std::string RenderReportHtml(const engine::json::Json& figures, const std::string& chartLibrary);

// Runs `tiderun report` on its arguments (after "report"); answers the exit code.
int RunReportCommand(const std::vector<std::string>& args);
