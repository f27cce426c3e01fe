/*
 * Passes control between nested routines and records what they wait for in one shared
 * RoutineState. Awaiting a child makes it the current coroutine, and its end makes the parent
 * current again. A wait stores its kind and deadline there.
 */
#include "engine/core/Routine.h"

#include <cassert>

#include "engine/core/World.h"

namespace engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  RoutineState* st = h.promise().state;
  std::coroutine_handle<> parent = h.promise().parent;
  // After a failure the parent is not resumed; the whole routine counts as done and the exception
  // stays in the state.
  if (st && !st->failure && parent) {
    st->current = parent;
    return parent;
  }
  if (st) st->done = true;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  if (state) state->failure = std::current_exception();
}

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(
    std::coroutine_handle<promise_type> parent) noexcept {
  RoutineState* st = parent.promise().state;
  child.promise().state = st;
  child.promise().parent = parent;
  if (st) st->current = child;
  // Returning the handle resumes the child directly, without nesting a resume call on the stack.
  return child;
}

void detail::WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  RoutineState* st = h.promise().state;
  assert(st && st->world && "routines must be started through a World or Component");
  const Time& t = st->world->time();
  st->current = h;
  st->wait = kind;
  st->waitFrame = t.frameCount;
  // An absolute deadline: 2 seconds asked at time 10 stores 12.
  if (kind == WaitKind::GameSeconds) st->until = t.time + seconds;
  if (kind == WaitKind::RealSeconds) st->until = t.unscaledTime + seconds;
  st->predicate = std::move(predicate);
}

}  // namespace engine
