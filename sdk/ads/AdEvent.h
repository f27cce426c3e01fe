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
    handlers_.emplace_back(++last_, std::move(handler));
    return last_;
  }
  void unsubscribe(int id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
  }
  void clear() { handlers_.clear(); }
  std::size_t size() const { return handlers_.size(); }

  void raise(Args... args) const {
    auto copy = handlers_;
    for (auto& h : copy) h.second(args...);
  }

 private:
  std::vector<std::pair<int, Handler>> handlers_;
  int last_ = 0;
};

}  // namespace sdk
