#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace sdk {

// A list of handlers an SDK raises an event to, in subscription order. Raising copies the list,
// so a handler may subscribe or unsubscribe while it runs (the change applies to the next raise).
template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;

  // Returns an id for unsubscribe; an empty handler is ignored (id 0).
  int subscribe(Handler handler) {
    if (!handler) return 0;
    handlers_.push_back({++last_, nullptr, std::move(handler)});
    return last_;
  }
  // Subscribes `owner`'s one handler to this event: subscribing again for the same owner
  // replaces its earlier handler in place, so a subscriber that sets itself up again still
  // handles each raise once. Returns the handler's id.
  int subscribeFor(const void* owner, Handler handler) {
    if (!handler) return 0;
    for (auto& h : handlers_)
      if (owner && h.owner == owner) {
        h.handler = std::move(handler);
        return h.id;
      }
    handlers_.push_back({++last_, owner, std::move(handler)});
    return last_;
  }
  void unsubscribe(int id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.id == id; });
  }
  void clear() { handlers_.clear(); }
  std::size_t size() const { return handlers_.size(); }

  void raise(Args... args) const {
    auto copy = handlers_;
    for (auto& h : copy) h.handler(args...);
  }

 private:
  struct Entry {
    int id;
    const void* owner;
    Handler handler;
  };
  std::vector<Entry> handlers_;
  int last_ = 0;
};

}  // namespace sdk
