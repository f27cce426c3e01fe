#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace sdk {

class EventLog;

// Stand-in for the analytics service: events with or without parameters are appended to the
// event log as {"kind": "analytics", "name": ..., "params": {...}} and kept in an in-memory
// record for tests and session summaries: the latest kKept events in full and a count of all,
// so a long session's record stays the same size. Main thread.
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

  static constexpr std::size_t kKept = 1024;

  // The latest events (at most kKept), oldest first.
  const std::deque<Event>& events() const { return events_; }
  // Events with this name among those kept.
  std::vector<Event> eventsNamed(const std::string& name) const;
  // Events logged since the last clear(), kept or not.
  std::size_t loggedCount() const { return logged_; }
  void clear() {
    events_.clear();
    logged_ = 0;
  }

 private:
  EventLog* log_;
  std::deque<Event> events_;
  std::size_t logged_ = 0;
  std::function<void(const Event&)> observer_;
};

}  // namespace sdk
