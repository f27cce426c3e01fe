#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// A list of handlers called in the order they were added. Handlers may add or remove handlers
// (their own included) while the signal fires: removed ones are skipped, added ones first run
// at the next firing.
template <class... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;

  // Returns an id for remove(); ids start at 1, so 0 can mean "not subscribed".
  int add(Handler handler) {
    if (!handler) return 0;
    handlers_.push_back({next_, std::make_unique<Handler>(std::move(handler))});
    return next_++;
  }
  // Unknown or already removed ids are ignored.
  void remove(int id) {
    for (auto& h : handlers_)
      if (h.id == id && id != 0) {
        h.id = 0;
        removed_ = true;
      }
    if (firing_ == 0) compact();
  }
  void clear() {
    for (auto& h : handlers_) h.id = 0;
    removed_ = true;
    if (firing_ == 0) compact();
  }
  bool empty() const {
    for (auto& h : handlers_)
      if (h.id != 0) return false;
    return true;
  }

  void operator()(Args... args) {
    if (handlers_.empty()) return;
    ++firing_;
    for (std::size_t i = 0, n = handlers_.size(); i < n; ++i)
      if (handlers_[i].id != 0) {
        // Held apart from the vector, which may grow while it runs; removed ones are only
        // marked until the outermost firing ends.
        Handler& h = *handlers_[i].fn;
        h(args...);
      }
    if (--firing_ == 0) compact();
  }

 private:
  struct Entry {
    int id;
    std::unique_ptr<Handler> fn;
  };
  void compact() {
    if (!removed_) return;  // nothing marked since the last time
    removed_ = false;
    std::erase_if(handlers_, [](const Entry& e) { return e.id == 0; });
  }
  std::vector<Entry> handlers_;
  int next_ = 1;
  int firing_ = 0;
  bool removed_ = false;  // entries marked removed and not yet erased
};

}  // namespace engine
