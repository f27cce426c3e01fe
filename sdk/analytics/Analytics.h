#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace sdk {

class EventLog;

// Stand-in for the analytics service: events with or without parameters are kept in an
// in-memory record (for tests and session summaries) and appended to the event log as
// {"kind": "analytics", "name": ..., "params": {...}}. Main thread.
class Analytics {
 public:
  struct Parameter {
    std::string name;
    std::variant<std::string, std::int64_t, double> value;
  };
  struct Event {
    std::string name;
    std::vector<Parameter> parameters;
  };

  // `log` may be null (record only); it must outlive this stand-in.
  explicit Analytics(EventLog* log = nullptr) : log_(log) {}

  void logEvent(const std::string& name);
  void logEvent(const std::string& name, std::vector<Parameter> parameters);

  // Called with each event as it is logged (tools that follow a session; may be empty).
  void setObserver(std::function<void(const Event&)> observer) { observer_ = std::move(observer); }

  // Every event logged so far, oldest first.
  const std::vector<Event>& events() const { return events_; }
  // Events with this name.
  std::vector<Event> eventsNamed(const std::string& name) const;
  void clear() { events_.clear(); }

 private:
  EventLog* log_;
  std::vector<Event> events_;
  std::function<void(const Event&)> observer_;
};

}  // namespace sdk
