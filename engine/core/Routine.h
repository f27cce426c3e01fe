#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Component;
class World;
struct RoutineState;

// A routine is a C++20 coroutine returning engine::Routine. Inside one:
//   co_await nextFrame();            resume on the next frame
//   co_await waitSeconds(s);         resume once s seconds of game time have passed (frozen at
//   timeScale 0) co_await waitRealSeconds(s);     same, in real time co_await waitUntil(pred);
//   resume on the first frame pred() is true (no wait if true now) co_await child(); run another
//   routine to its end
// Started with Component::startRoutine (or World::startRoutine), it runs at once up to its
// first wait, then is resumed by the world after the frame's update hooks.
// Take parameters by value: a reference parameter dangles once the caller returns.
// g++ 12 destroys a closure temporary in a co_await operand twice: a lambda that captures
// anything with a destructor (a shared_ptr, a string) must be named before the co_await:
//   auto done = [op] { return op->isDone; };  co_await waitUntil(done);
class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    std::coroutine_handle<> parent;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Routine() = default;
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  std::coroutine_handle<promise_type> release() { return std::exchange(handle_, {}); }

  // Awaiting a routine runs it as a child of the awaiting one.
  struct ChildAwaiter {
    std::coroutine_handle<promise_type> child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept;
    void await_resume() const noexcept {}
  };
  ChildAwaiter operator co_await() & noexcept { return ChildAwaiter{handle_}; }
  ChildAwaiter operator co_await() && noexcept { return ChildAwaiter{handle_}; }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  std::coroutine_handle<promise_type> handle_;
};

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, Until };

// Book-keeping of one started routine, owned by the world's scheduler.
struct RoutineState {
  std::coroutine_handle<Routine::promise_type> root;
  std::coroutine_handle<> current;  // innermost suspended coroutine
  WaitKind wait = WaitKind::None;
  double until = 0;
  std::function<bool()> predicate;
  World* world = nullptr;
  Component* owner = nullptr;  // null for world-owned routines
  std::uint64_t id = 0;
  std::int64_t waitFrame = 0;  // frame in which the wait began
  bool stopped = false;
  bool done = false;
  std::exception_ptr failure;
};

// Refers to a started routine; stays safe to use after the routine ended or was stopped.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::uint64_t id) : id_(id) {}
  std::uint64_t id() const { return id_; }
  bool valid() const { return id_ != 0; }
  friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;

 private:
  std::uint64_t id_ = 0;
};

namespace detail {
struct WaitAwaiter {
  WaitKind kind;
  double seconds;
  std::function<bool()> predicate;
  bool await_ready() const { return kind == WaitKind::Until && (!predicate || predicate()); }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() const noexcept {}
};
}  // namespace detail

inline detail::WaitAwaiter nextFrame() {
  return {WaitKind::NextFrame, 0, {}};
}
inline detail::WaitAwaiter waitSeconds(double s) {
  return {WaitKind::GameSeconds, s, {}};
}
inline detail::WaitAwaiter waitRealSeconds(double s) {
  return {WaitKind::RealSeconds, s, {}};
}
inline detail::WaitAwaiter waitUntil(std::function<bool()> pred) {
  return {WaitKind::Until, 0, std::move(pred)};
}

}  // namespace engine
