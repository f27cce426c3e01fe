#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// `tiderun export`: the event log as rows of the usual analytics warehouse export, one JSON
// object per line (pandas.read_json(lines=True), DuckDB's read_json_auto):
//   {"event_date": "YYYYMMDD", "event_timestamp": UNIX microseconds, "event_name": name,
//    "event_params": [{"key": k, "value": {"string_value", "int_value", "double_value"}}],
//    "user_pseudo_id": id, "ga_session_id": session, "event_bundle_sequence_id": seq,
//    "game_time_seconds": t, "platform": "ANDROID"}
// Lines written outside a session (older logs) have no wall time and are left out, counted.
struct EventExport {
  long long rows = 0;
  long long skipped = 0;  // lines outside a session or not JSON objects
};

// Converts the event log read from `in` into rows written to `out`.
EventExport ExportEvents(std::istream& in, std::ostream& out);

// Runs the subcommand on its arguments (after "export"); answers the exit code.
int RunExportCommand(const std::vector<std::string>& args);
