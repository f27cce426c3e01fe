/*
 * Turns each event into a JSON record for the optional log, then stores it in a bounded queue and
 * passes it to the observer.
 */
#include "sdk/analytics/Analytics.h"

#include "engine/util/Json.h"
#include "sdk/analytics/EventLog.h"

namespace sdk {

void Analytics::logEvent(const std::string& name) {
  logEvent(name, {});
}

void Analytics::logEvent(const std::string& name, std::vector<Parameter> parameters) {
  if (log_) {
    // Built before the parameters are moved into the kept event below, since they would be empty
    // afterwards.
    nlohmann::json params = nlohmann::json::object();
    for (const auto& p : parameters)
      std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    log_->append("analytics", {{"name", name}, {"params", std::move(params)}});
  }
  // Dropping the oldest before adding keeps the queue at 1024 at most.
  if (events_.size() == kKept) events_.pop_front();
  events_.push_back(Event{name, std::move(parameters)});
  ++logged_;
  if (observer_) observer_(events_.back());
}

std::vector<Analytics::Event> Analytics::eventsNamed(const std::string& name) const {
  std::vector<Event> out;
  for (const auto& e : events_)
    if (e.name == name) out.push_back(e);
  return out;
}

}  // namespace sdk
