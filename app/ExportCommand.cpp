/*
 * Converts the JSON-lines event log to warehouse rows in a single pass, one row for each line that
 * has a session and a numeric wall time. RunExportCommand() picks the input and output and reports
 * the counts; ExportEvents() does the work on plain streams, with helpers for the name,
 * parameters, typed values and date. The only state carried between lines is the user of each
 * session, so a session_begin line has to come before the lines it should label.
 */
#include "app/ExportCommand.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>

#include "app/CommandLine.h"

namespace {

using nlohmann::json;

// All three keys are present in each value, and at most one is not null. Integers are tested
// before numbers in general because is_number() is true for both: 3 goes to int_value, 3.0 to
// double_value. true becomes 1, an array or object is kept as its JSON text, and null leaves all
// three null.
json typedValue(const json& v) {
  json value = {{"string_value", nullptr}, {"int_value", nullptr}, {"double_value", nullptr}};
  if (v.is_string())
    value["string_value"] = v;
  else if (v.is_boolean())
    value["int_value"] = v.get<bool>() ? 1 : 0;
  else if (v.is_number_integer())
    value["int_value"] = v;
  else if (v.is_number())
    value["double_value"] = v;
  else if (!v.is_null())
    value["string_value"] = v.dump();
  return value;
}

std::string eventDate(double wall) {
  // Rounded down, not towards zero, so a time just before a midnight stays on its own day even
  // before 1970: -0.5 gives -1 and "19691231". The date is in UTC, whatever the machine's time
  // zone.
  const std::time_t seconds = static_cast<std::time_t>(std::floor(wall));
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[9];
  std::strftime(text, sizeof text, "%Y%m%d", &utc);
  return text;
}

// The event's name and parameters: analytics lines carry both; other lines are named by their
// "name" or their kind, with their remaining members as parameters.
std::pair<std::string, json> nameAndParams(const json& line) {
  const std::string kind = line.value("kind", "");
  if (kind == "analytics") return {line.value("name", ""), line.value("params", json::object())};
  // Members that describe the line itself; several have their own column in the row, so they are
  // not repeated as parameters. "name" is left out too, as it becomes the event's name.
  static const char* kLineMembers[] = {"t", "real_t", "wall", "session", "seq", "kind"};
  json params = json::object();
  for (auto it = line.begin(); it != line.end(); ++it) {
    bool own = it.key() == "name";
    for (const char* m : kLineMembers) own = own || it.key() == m;
    if (!own) params[it.key()] = it.value();
  }
  std::string name = line.value("name", kind);
  if (kind == "session_begin") name = "session_start";
  return {name, params};
}

}  // namespace

EventExport ExportEvents(std::istream& in, std::ostream& out) {
  EventExport result;
  std::map<std::string, std::string> users;  // session id -> pseudo user id
  for (std::string text; std::getline(in, text);) {
    if (text.empty()) continue;
    // With exceptions off, broken JSON gives a value that is not an object, so one damaged line is
    // counted and the export goes on. The contains() tests must come before line["wall"], which
    // would add a missing member.
    json line = json::parse(text, nullptr, false);
    if (!line.is_object() || !line.contains("session") || !line.contains("wall") ||
        !line["wall"].is_number()) {
      ++result.skipped;
      continue;
    }
    const std::string session = line.value("session", "");
    // Stored before the row is built, so the session_begin row carries the user as well. Rows of a
    // session without such a line get an empty id.
    if (line.value("kind", "") == "session_begin") users[session] = line.value("user", "");
    const double wall = line["wall"].get<double>();
    auto [name, params] = nameAndParams(line);
    json rowParams = json::array();
    if (params.is_object())
      for (auto it = params.begin(); it != params.end(); ++it)
        rowParams.push_back({{"key", it.key()}, {"value", typedValue(it.value())}});
    // Wall time is in seconds and the timestamp in whole microseconds: 1.5 becomes 1500000.
    json row = {{"event_date", eventDate(wall)},
                {"event_timestamp", static_cast<long long>(std::llround(wall * 1e6))},
                {"event_name", name},
                {"event_params", rowParams},
                {"user_pseudo_id", users.count(session) ? users[session] : std::string()},
                {"ga_session_id", session},
                {"event_bundle_sequence_id", line.value("seq", 0LL)},
                {"game_time_seconds", line.value("t", 0.0)},
                {"platform", "ANDROID"}};
    // An indent of -1 keeps the row on one line, which the format depends on. With replace, text
    // that is not valid UTF-8 is substituted instead of making dump() throw.
    out << row.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
    ++result.rows;
  }
  return result;
}

int RunExportCommand(const std::vector<std::string>& args) {
  std::string events, outPath = "-";
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& to) {
      if (i + 1 >= args.size()) return false;
      to = args[++i];
      return true;
    };
    std::string dir;
    if (a == "--help" || a == "-h") {
      std::printf(
          "usage: tiderun export [--data-dir DIR | --events FILE] [--out FILE]\n"
          "Writes the event log (default: the data folder's events.jsonl) as warehouse rows, one\n"
          "JSON object per line, to FILE (default: standard output).\n");
      return 0;
    } else if (a == "--events" && value(events)) {
    } else if (a == "--data-dir" && value(dir)) {
      // Sets the same variable as --events, so the later of the two options wins.
      events = dir + "/events.jsonl";
    } else if (a == "--out" && value(outPath)) {
    } else {
      // A known option without its value ends up here too: value() answers false and the chain
      // falls through.
      std::fprintf(stderr, "tiderun export: unknown or incomplete option '%s'\n", a.c_str());
      return 2;
    }
  }
  if (events.empty()) events = defaultDataDir() + "/events.jsonl";
  // The log is opened before the output, so a wrong input path does not empty an existing output
  // file.
  std::ifstream in(events);
  if (!in) {
    std::fprintf(stderr, "tiderun export: cannot read '%s'\n", events.c_str());
    return 1;
  }
  std::ofstream file;
  if (outPath != "-") {
    file.open(outPath, std::ios::trunc);
    if (!file) {
      std::fprintf(stderr, "tiderun export: cannot write '%s'\n", outPath.c_str());
      return 1;
    }
  }
  std::ostream& out = outPath == "-" ? std::cout : file;
  const EventExport r = ExportEvents(in, out);
  // Flushed before the test, because a full disk may show only when the buffered rows are really
  // written.
  out.flush();
  if (!out) {
    std::fprintf(stderr, "tiderun export: writing '%s' failed\n", outPath.c_str());
    return 1;
  }
  // The counts go to standard error so that they do not mix with rows on standard output.
  std::fprintf(stderr, "tiderun export: %lld events written", r.rows);
  if (r.skipped) std::fprintf(stderr, ", %lld lines outside a session left out", r.skipped);
  std::fprintf(stderr, "\n");
  return 0;
}
