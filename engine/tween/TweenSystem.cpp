/*
 * Keeps tweens in reusable slots and advances them once per frameStep. Only roots are stepped
 * there; a tween in a sequence leaves the root list and is moved by its parent. moveTo is the one
 * way to change a tween's time: it captures the start values on first arrival, applies the eased
 * value or plays the sequence's items, then runs callbacks. Callbacks may create or kill tweens,
 * so code that runs them checks afterwards that its slot is still live. Killing only marks a slot;
 * frameStep frees it after its loop.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
// Accumulated frame deltas miss exact ends by rounding; this much short of the end counts.
constexpr double kEndSlack = 1e-6;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Sequence playhead before its first instant: callbacks at 0 still fire when it moves.
constexpr double kBefore = -kInfinity;

// Negative, NaN and infinite times all become 0, so an infinite total can only come from endless
// loops.
double sane(double seconds) {
  return seconds > 0 && std::isfinite(seconds) ? seconds : 0.0;
}
}  // namespace

TweenSystem::TweenSystem(World& world) : world_(world) {}
TweenSystem::~TweenSystem() = default;

// ---- creation --------------------------------------------------------------------------------

Tween TweenSystem::make(Kind kind, double duration, glm::vec4 to) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[index];
  // The generation outlives the reset, so handles from the slot's earlier use still fail to match.
  std::uint32_t generation = s.generation;
  s = Slot{};
  s.generation = generation;
  s.inUse = true;
  s.kind = kind;
  // On a sequence the ease bends the whole timeline, so the default ease is kept for single
  // tweens.
  s.ease = kind == Kind::Sequence ? Ease::Linear : defaultEase;
  s.duration = sane(duration);
  s.to = to;
  // frameStep skips a tween until the frame count has passed this one, which leaves the creating
  // frame free for configuring it.
  s.createdFrame = world_.time().frameCount;
  roots_.push_back(index);
  return Tween(this, index, generation);
}

Tween TweenSystem::makeFor(Kind kind, Component& c, double duration, glm::vec4 to) {
  Tween h = make(kind, duration, to);
  Slot& s = slots_[h.index_];
  s.component = &c;
  // The component is both what gets animated and the key for killing; setTarget can later change
  // the key but not the animated one.
  s.keyComponent = &c;
  s.owner = &c.gameObject();
  return h;
}

namespace {
glm::vec4 v4(glm::vec3 v) {
  return {v, 0.0f};
}
glm::vec4 v4(glm::vec2 v) {
  return {v, 0.0f, 0.0f};
}
glm::vec4 v4(float v) {
  return {v, 0.0f, 0.0f, 0.0f};
}
}  // namespace

Tween TweenSystem::scale(Transform& t, glm::vec3 to, double duration) {
  Tween h = make(Kind::Scale, duration, v4(to));
  Slot& s = slots_[h.index_];
  s.transform = &t;
  s.keyTransform = &t;
  s.owner = &t.gameObject();
  return h;
}

Tween TweenSystem::scale(Transform& t, float to, double duration) {
  return scale(t, glm::vec3(to), duration);
}

Tween TweenSystem::localMove(Transform& t, glm::vec3 to, double duration) {
  Tween h = scale(t, to, duration);
  // Only the kind differs from a scale tween: target, keys and end value are stored alike, and
  // capture and apply choose by kind.
  slots_[h.index_].kind = Kind::LocalMove;
  return h;
}

Tween TweenSystem::move(Transform& t, glm::vec3 to, double duration) {
  Tween h = scale(t, to, duration);
  slots_[h.index_].kind = Kind::Move;
  return h;
}

Tween TweenSystem::move(RectTransform& r, glm::vec2 toScreen, double duration) {
  Tween h = make(Kind::UiMove, duration, v4(toScreen));
  Slot& s = slots_[h.index_];
  s.component = &r;
  // Keyed by the transform, so kills aimed at either the Transform or the RectTransform find it.
  s.keyTransform = &r.transform();
  s.owner = &r.gameObject();
  return h;
}

Tween TweenSystem::anchorPos(RectTransform& r, glm::vec2 to, double duration) {
  Tween h = move(r, to, duration);
  slots_[h.index_].kind = Kind::AnchorPos;
  return h;
}

Tween TweenSystem::fade(CanvasGroup& g, float to, double duration) {
  return makeFor(Kind::FadeGroup, g, duration, v4(to));
}

Tween TweenSystem::fade(Image& i, float to, double duration) {
  return makeFor(Kind::FadeImage, i, duration, v4(to));
}

Tween TweenSystem::fade(Text& t, float to, double duration) {
  return makeFor(Kind::FadeText, t, duration, v4(to));
}

Tween TweenSystem::fillAmount(Image& i, float to, double duration) {
  Tween h = fade(i, to, duration);
  slots_[h.index_].kind = Kind::Fill;
  return h;
}

Tween TweenSystem::value(std::function<float()> get, std::function<void(float)> set, float to,
                         double duration) {
  Tween h = make(Kind::Value, duration, v4(to));
  Slot& s = slots_[h.index_];
  s.get = std::move(get);
  s.set = std::move(set);
  return h;
}

Tween TweenSystem::value(float from, float to, double duration, std::function<void(float)> set) {
  Tween h = value(nullptr, std::move(set), to, duration);
  Slot& s = slots_[h.index_];
  s.from = v4(from);
  // With a start value given, capture never needs the getter, which is null here.
  s.hasFrom = true;
  return h;
}

Tween TweenSystem::delayedCall(double seconds, std::function<void()> fn, bool realtime) {
  Tween h = make(Kind::Call, seconds, glm::vec4(0.0f));
  Slot& s = slots_[h.index_];
  // The function takes the onComplete place, so a later onComplete() on this handle replaces it,
  // and kill(true) runs it early.
  s.complete = std::move(fn);
  s.realtime = realtime;
  return h;
}

Sequence TweenSystem::sequence() {
  Tween h = make(Kind::Sequence, 0, glm::vec4(0.0f));
  return Sequence(this, h.index_, h.generation_);
}

// Moves a root tween into the sequence at `at` seconds. Every refusal comes before the first
// change, so a refused tween goes on playing by itself.
bool TweenSystem::addToSequence(std::uint32_t seqIndex, double at, const Tween& t) {
  Slot& seq = slots_[seqIndex];
  auto refuse = [&](const char* why) {
    world_.log().warning(std::string("Tween not added to sequence: ") + why);
    return false;
  };
  if (seq.started || seq.elapsed >= 0) return refuse("the sequence has already started");
  Slot* c = t.system_ == this ? live(t.index_, t.generation_) : nullptr;
  if (!c || c->completed) return refuse("the tween is not active");
  if (c == &seq) return refuse("a sequence cannot hold itself");
  if (c->parent >= 0) return refuse("the tween already belongs to a sequence");
  // A tween waiting out its delay has a running clock as well, so elapsed is checked besides
  // started.
  if (c->started || c->elapsed >= 0) return refuse("the tween has already started");
  // A sequence inside the tween being added would make a loop of sequences.
  for (std::int32_t p = seq.parent; p >= 0; p = slots_[p].parent)
    if (static_cast<std::uint32_t>(p) == t.index_) return refuse("the tween contains the sequence");
  // An endless child would make the sequence's duration infinite.
  if (c->loops < 0) {
    world_.log().warning("Endless tween added to a sequence plays one loop");
    c->loops = 1;
  }
  c->parent = static_cast<std::int32_t>(seqIndex);
  // Off the root list, the child is no longer stepped by frameStep and follows only its parent's
  // clock.
  for (std::size_t i = roots_.size(); i-- > 0;)
    if (roots_[i] == t.index_) {
      roots_.erase(roots_.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  at = sane(at);
  seq.items.push_back(Item{at, t.index_, t.generation_, nullptr});
  // Uses the child's delay and loops as they are now: at 3 with a delay of 0.2 and two loops of 1
  // second, the timeline reaches 5.2. Changing them on the child afterwards does not lengthen it.
  seq.duration = std::max(seq.duration, at + total(*c));
  seq.lastStart = at;
  seq.sorted = false;
  return true;
}

// ---- lookup ----------------------------------------------------------------------------------

TweenSystem::Slot* TweenSystem::live(std::uint32_t index, std::uint32_t generation) {
  if (index >= slots_.size()) return nullptr;
  Slot& s = slots_[index];
  // Both killing and releasing raise the generation, so a handle or sequence item made before
  // either one finds nothing.
  return s.inUse && !s.killed && s.generation == generation ? &s : nullptr;
}

const TweenSystem::Slot* TweenSystem::live(std::uint32_t index, std::uint32_t generation) const {
  return const_cast<TweenSystem*>(this)->live(index, generation);
}

double TweenSystem::total(const Slot& s) const {
  if (s.duration <= 0) return s.delay;  // a zero-length tween plays once, whatever its loops
  if (s.loops < 0) return kInfinity;
  return s.delay + s.duration * s.loops;
}

namespace {
// Counts finished loops, so the difference between two times tells how many loop ends lie between
// them. The cap of 1e9 keeps the cast to int in range for an endless tween.
int loopsDone(double delay, double duration, int loops, double t) {
  if (t < delay) return 0;
  if (duration <= 0) return 1;
  double n = std::floor((t - delay) / duration + 1e-9);
  if (loops >= 0) n = std::min(n, static_cast<double>(loops));
  return static_cast<int>(std::min(n, 1e9));
}

// Loop number and position inside it for `local` seconds past the delay.
void split(double duration, int loops, double local, long long* loop, double* pos) {
  if (duration <= 0) {
    *loop = 0;
    *pos = 0;
    return;
  }
  double n = std::floor(local / duration);
  // The very end belongs to the last loop, not to a new one: with duration 2 and 3 loops, 5
  // seconds gives loop 2 at 1, and 6 seconds gives loop 2 at 2 instead of loop 3 at 0.
  if (loops >= 0 && n >= loops) {
    *loop = loops - 1;
    *pos = duration;
  } else {
    *loop = static_cast<long long>(n);
    *pos = local - n * duration;
  }
}
}  // namespace

// ---- playing ---------------------------------------------------------------------------------

void TweenSystem::capture(Slot& s) {
  // Reads the target's current value as the start. It runs once, when the tween first gets past
  // its delay, so changes made to the target before then are picked up.
  glm::vec4 cur(0.0f);
  switch (s.kind) {
    case Kind::Scale:
      cur = v4(s.transform->localScale());
      break;
    case Kind::LocalMove:
      cur = v4(s.transform->localPosition());
      break;
    case Kind::Move:
      cur = v4(s.transform->position());
      break;
    case Kind::UiMove:
      cur = v4(static_cast<RectTransform*>(s.component)->screenPosition());
      break;
    case Kind::AnchorPos:
      cur = v4(static_cast<RectTransform*>(s.component)->anchoredPosition);
      break;
    case Kind::FadeGroup:
      cur = v4(static_cast<CanvasGroup*>(s.component)->alpha());
      break;
    case Kind::FadeImage:
      cur = v4(static_cast<Image*>(s.component)->alpha());
      break;
    case Kind::FadeText:
      cur = v4(static_cast<Text*>(s.component)->alpha());
      break;
    case Kind::Fill:
      cur = v4(static_cast<Image*>(s.component)->fillAmount());
      break;
    case Kind::Value:
      if (s.get && !s.hasFrom) {
        try {
          cur = v4(s.get());
        } catch (const std::exception& e) {
          world_.log().error(std::string("Tween callback failed: ") + e.what());
        }
      }
      break;
    case Kind::Call:
    case Kind::Sequence:
      break;
  }
  if (!s.hasFrom) s.from = cur;
  // A start of 2 and a relative end of 3 finish at 5. A second run would add the start again,
  // which is why moveTo guards this with started.
  if (s.relative) s.to += s.from;
}

void TweenSystem::apply(Slot& s, float e) {
  // Written so that e == 0 gives `from` and e == 1 gives `to` exactly.
  glm::vec4 v = s.from * (1.0f - e) + s.to * e;
  switch (s.kind) {
    case Kind::Scale:
      s.transform->setLocalScale(glm::vec3(v));
      break;
    case Kind::LocalMove:
      s.transform->setLocalPosition(glm::vec3(v));
      break;
    case Kind::Move:
      s.transform->setPosition(glm::vec3(v));
      break;
    case Kind::UiMove:
      static_cast<RectTransform*>(s.component)->setScreenPosition(glm::vec2(v));
      break;
    case Kind::AnchorPos:
      static_cast<RectTransform*>(s.component)->anchoredPosition = glm::vec2(v);
      break;
    case Kind::FadeGroup:
      static_cast<CanvasGroup*>(s.component)->setAlpha(v.x);
      break;
    case Kind::FadeImage:
      // The back curves leave [0, 1], so the blend can overshoot even when both ends are valid
      // alphas.
      static_cast<Image*>(s.component)->setAlpha(std::clamp(v.x, 0.0f, 1.0f));
      break;
    case Kind::FadeText:
      static_cast<Text*>(s.component)->setAlpha(std::clamp(v.x, 0.0f, 1.0f));
      break;
    case Kind::Fill:
      static_cast<Image*>(s.component)->setFillAmount(v.x);
      break;
    case Kind::Value:
      if (s.set) {
        try {
          s.set(v.x);
        } catch (const std::exception& ex) {
          world_.log().error(std::string("Tween callback failed: ") + ex.what());
        }
      }
      break;
    case Kind::Call:
    case Kind::Sequence:
      break;
  }
}

void TweenSystem::call(const std::function<void()>& fn) {
  // silent_ is set while kill(true) jumps to the end, which mutes loop and completion callbacks as
  // well as those inside sequences. Value setters do not pass through here and still run.
  if (silent_ || !fn) return;
  try {
    fn();
  } catch (const std::exception& e) {
    world_.log().error(std::string("Tween callback failed: ") + e.what());
  } catch (...) {
    world_.log().error("Tween callback failed: unknown exception");
  }
}

void TweenSystem::moveTo(std::uint32_t index, double t) {
  // Sets the tween's clock to `t`, forwards or backwards. Forward moves may run callbacks;
  // backward moves only restore values. The generation is noted first, because user code run on
  // the way may kill this tween.
  Slot& s = slots_[index];
  const std::uint32_t generation = s.generation;
  const double end = total(s);
  t = std::clamp(t, 0.0, end);
  const double old = s.elapsed;
  if (t == old) return;  // nothing moves: leave the target to others
  s.elapsed = t;
  // Winding back reopens a finished tween, so a yoyo sequence can play it again and its onComplete
  // can run again.
  if (t < end) s.completed = false;

  if (t < s.delay) {
    // Waiting, or wound back into the delay by a sequence: show the start again.
    if (s.started && old >= s.delay) {
      // started stays true here, so playing forward again reuses the captured start values.
      if (s.kind == Kind::Sequence)
        rewind(index);
      else if (s.kind != Kind::Call)
        apply(s, ease(s.ease, 0.0f));
    }
    return;
  }
  if (!s.started) {
    capture(s);
    s.started = true;
  }
  const double local = t - s.delay;
  if (s.kind == Kind::Sequence) {
    // The old time may be negative, which tells playSequence that the timeline has not begun yet.
    playSequence(index, old - s.delay, local);
    if (!live(index, generation)) return;
  } else if (s.kind != Kind::Call) {
    long long loop;
    double pos;
    split(s.duration, s.loops, local, &loop, &pos);
    // A tween of zero length goes straight to its end value.
    float f = s.duration > 0 ? static_cast<float>(pos / s.duration) : 1.0f;
    // Odd loops run backwards, so a yoyo of two loops finishes in loop 1 at f = 0, back at its
    // start value.
    if (s.loopType == LoopType::Yoyo && (loop & 1)) f = 1.0f - f;
    apply(s, ease(s.ease, f));
  }
  if (t < old) return;  // wound back: no callbacks
  if (s.stepComplete) {
    int before = loopsDone(s.delay, s.duration, s.loops, old);
    int after = loopsDone(s.delay, s.duration, s.loops, t);
    // A step that spans three loop ends calls three times. The function is tested again each round
    // because the callback may have cleared it through its handle.
    for (int k = before; k < after && s.stepComplete; ++k) {
      call(s.stepComplete);
      if (!live(index, generation)) return;
    }
  }
  if (t >= end && !s.completed) {
    // Set before the call, so inside its own onComplete the tween already reads as inactive.
    s.completed = true;
    call(s.complete);
  }
}

void TweenSystem::playSequence(std::uint32_t index, double oldLocal, double newLocal) {
  // Turns two times past the delay into sweeps over the timeline, one for each loop touched. A
  // negative old time means the sequence is only now beginning.
  Slot& s = slots_[index];
  const std::uint32_t generation = s.generation;
  if (!s.sorted) {
    // A stable sort keeps items placed at the same time in the order they were added.
    std::stable_sort(s.items.begin(), s.items.end(),
                     [](const Item& a, const Item& b) { return a.at < b.at; });
    s.sorted = true;
  }
  const double dur = s.duration;
  const bool yoyo = s.loopType == LoopType::Yoyo;
  auto backwards = [&](long long loop) { return yoyo && (loop & 1); };
  // Position on the timeline after yoyo and ease: with a duration of 4, one second into loop 1 of
  // a yoyo is 3. The clamp keeps back curves from running off either end.
  auto playhead = [&](long long loop, double pos) {
    double p = backwards(loop) ? dur - pos : pos;
    if (s.ease != Ease::Linear && dur > 0)
      p = std::clamp(ease(s.ease, static_cast<float>(p / dur)), 0.0f, 1.0f) * dur;
    return p;
  };
  long long loopB;
  double posB;
  split(dur, s.loops, newLocal, &loopB, &posB);
  const double b = playhead(loopB, posB);

  if (oldLocal >= 0 && newLocal < oldLocal) {  // wound back by an outer sequence
    long long loopA;
    double posA;
    split(dur, s.loops, oldLocal, &loopA, &posA);
    // Going back under an outer sequence is one direct sweep with callbacks muted, whatever loops
    // lie between.
    sweepTimeline(index, playhead(loopA, posA), b, true);
    return;
  }
  long long loopA = 0;
  double a = kBefore;
  if (oldLocal >= 0) {
    double posA;
    split(dur, s.loops, oldLocal, &loopA, &posA);
    a = playhead(loopA, posA);
  }
  long long first = loopA;
  // From loop 0 to loop 10 only loops 8, 9 and 10 are swept, so one step runs a given callback at
  // most three times.
  if (loopB - first > 2) first = loopB - 2;  // a huge step: whole loops in between change nothing
  for (long long k = first; k <= loopB; ++k) {
    double from = a;
    if (k != loopA) {
      if (yoyo) {
        // A yoyo turns where it stands, so nothing is rewound.
        from = backwards(k) ? dur : 0.0;
      } else {
        // A restarting loop first puts its tweens back to their start values, then begins before 0
        // so that callbacks at 0 fire in every swept loop.
        rewind(index);
        if (!live(index, generation)) return;
        from = kBefore;
      }
    }
    double to = k == loopB ? b : (backwards(k) ? 0.0 : dur);
    sweepTimeline(index, from, to, false);
    if (!live(index, generation)) return;
  }
}

void TweenSystem::sweepTimeline(std::uint32_t index, double a, double b, bool rewinding) {
  // Moves the playhead from `a` to `b`, visiting items in time order when going forward and in
  // reverse when going back. A child's own paused and realtime settings are not consulted here.
  Slot& s = slots_[index];
  const std::uint32_t generation = s.generation;
  const bool forward = b >= a;
  const std::size_t n = s.items.size();
  for (std::size_t j = 0; j < n; ++j) {
    const Item& it = s.items[forward ? j : n - 1 - j];
    if (it.callback) {
      if (rewinding) continue;
      // The starting point is left out and the end point included, so a callback sitting where one
      // step ends and the next begins fires once. The same holds at the turning points of a yoyo.
      bool hit = forward ? (it.at > a && it.at <= b) : (it.at >= b && it.at < a);
      if (hit) {
        std::function<void()> fn = it.callback;
        call(fn);
        if (!live(index, generation)) return;
      }
      continue;
    }
    Slot* c = live(it.index, it.generation);
    if (!c) continue;
    // Time on the child's own clock; moveTo clamps it to the child's length. For a child at 2 and
    // a playhead at 1 it is -1: a child that has started is wound to 0, and one that has not is
    // left alone, so it captures its start only when reached.
    double local = b - it.at;
    if (local >= 0)
      moveTo(it.index, local);
    else if (c->started)
      moveTo(it.index, 0);
    if (!live(index, generation)) return;
  }
}

void TweenSystem::rewind(std::uint32_t index) {
  Slot& s = slots_[index];
  const std::uint32_t generation = s.generation;
  // Runs from last to first, so when several tweens animate the same target the earliest one
  // writes last and its start value stands.
  for (std::size_t j = s.items.size(); j-- > 0;) {
    const Item& it = s.items[j];
    if (it.callback) continue;
    if (Slot* c = live(it.index, it.generation); c && c->started) moveTo(it.index, 0);
    // Winding back mutes callbacks, but a value tween's setter still runs user code that may kill
    // this sequence.
    if (!live(index, generation)) return;
  }
}

void TweenSystem::frameStep(World& world) {
  const Time& time = world.time();
  // Goes by index and reads the size anew each round, because callbacks may add roots. Those carry
  // the current frame number and are skipped until the next frame.
  for (std::size_t i = 0; i < roots_.size(); ++i) {
    const std::uint32_t index = roots_[i];
    Slot& s = slots_[index];
    if (!s.inUse || s.killed || s.completed || s.paused || s.createdFrame >= time.frameCount)
      continue;
    double next = std::max(s.elapsed, 0.0) + (s.realtime ? time.unscaledDeltaTime : time.deltaTime);
    double end = total(s);
    // Ten steps of 0.1 add up to slightly less than 1; snapping to the end finishes the tween in
    // this frame instead of the next. An endless tween has an infinite end and never snaps.
    if (next >= end - kEndSlack) next = end;
    moveTo(index, next);
  }
  // Slots are freed only after the stepping loop, so none is reused while a moveTo above may still
  // be working on it.
  std::vector<std::uint32_t> done;
  std::erase_if(roots_, [&](std::uint32_t index) {
    const Slot& s = slots_[index];
    if (s.inUse && !s.killed && !s.completed) return false;
    done.push_back(index);
    return true;
  });
  for (std::uint32_t index : done) release(index);
}

// ---- killing ---------------------------------------------------------------------------------

void TweenSystem::markKilled(std::uint32_t index) {
  // Stops a tween, and everything inside it if it is a sequence, without freeing the slot, since
  // this may be called from one of its own callbacks.
  Slot& s = slots_[index];
  if (s.killed) return;
  s.killed = true;
  // Makes existing handles and sequence items go stale at once, before the slot is freed.
  ++s.generation;
  for (const Item& it : s.items)
    if (!it.callback && slots_[it.index].inUse &&
        slots_[it.index].parent == static_cast<std::int32_t>(index))
      markKilled(it.index);
}

void TweenSystem::release(std::uint32_t index) {
  // Empties the slot for reuse. Children go first, because the reset drops the item list that
  // leads to them. They are matched by parent instead of generation, since a child killed earlier
  // has a newer generation than its item.
  Slot& s = slots_[index];
  if (!s.inUse) return;
  for (const Item& it : s.items)
    if (!it.callback && slots_[it.index].inUse &&
        slots_[it.index].parent == static_cast<std::int32_t>(index))
      release(it.index);
  std::uint32_t generation = s.generation + 1;
  s = Slot{};
  s.generation = generation;
  free_.push_back(index);
}

void TweenSystem::kill(std::uint32_t index, bool complete) {
  Slot& s = slots_[index];
  if (!s.inUse || s.killed) return;
  // A finished tween in a sequence can still be killed, because the sequence may wind it back and
  // play it again.
  if (s.completed && s.parent < 0) return;  // already over
  if (!complete) {
    markKilled(index);
    return;
  }
  // An endless tween completes at the end of the loop it is in.
  if (s.loops < 0 && s.duration > 0)
    s.loops = loopsDone(s.delay, s.duration, s.loops, std::max(s.elapsed, 0.0)) + 1;
  const bool wasCompleted = s.completed;
  // The old value is restored instead of plain false, because a setter run by moveTo may itself
  // call kill(true) inside another one.
  const bool wasSilent = silent_;
  silent_ = true;
  moveTo(index, total(s));
  silent_ = wasSilent;
  // moveTo was muted, so onComplete runs here. It is copied and called after the tween is marked
  // killed, so the callback sees a dead handle, and it is skipped if the tween had completed
  // before.
  std::function<void()> fn = s.complete;
  markKilled(index);
  if (!wasCompleted) call(fn);
}

template <class Pred>
int TweenSystem::killWhere(Pred pred, bool complete) {
  // Collects matches before killing any, because completion callbacks may create or kill tweens.
  // The generation shows which matches are still the same tween.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> hits;
  for (std::uint32_t i = 0; i < slots_.size(); ++i) {
    const Slot& s = slots_[i];
    if (s.inUse && !s.killed && !(s.completed && s.parent < 0) && pred(s))
      hits.emplace_back(i, s.generation);
  }
  int n = 0;
  for (auto [i, generation] : hits)
    if (live(i, generation)) {
      kill(i, complete);
      // A child killed along with its sequence is no longer live when its turn comes, so it is not
      // counted separately.
      ++n;
    }
  return n;
}

int TweenSystem::killTweensOf(const GameObject& object, bool complete) {
  return killWhere([&](const Slot& s) { return s.owner == &object; }, complete);
}

int TweenSystem::killTweensOf(const Transform& transform, bool complete) {
  return killWhere([&](const Slot& s) { return s.keyTransform == &transform; }, complete);
}

int TweenSystem::killTweensOf(const RectTransform& rect, bool complete) {
  // Move and anchor tweens are keyed by the transform, while tweens tied with setTarget(component)
  // are keyed by the component, so both are matched.
  const Transform* t = &rect.transform();
  return killWhere([&](const Slot& s) { return s.keyTransform == t || s.keyComponent == &rect; },
                   complete);
}

int TweenSystem::killTweensOf(const Component& component, bool complete) {
  return killWhere([&](const Slot& s) { return s.keyComponent == &component; }, complete);
}

void TweenSystem::killAll(bool complete) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> roots;
  // Copied because completion callbacks may add roots. Tweens in sequences are not listed here;
  // they go with their parent.
  for (std::uint32_t i : roots_) roots.emplace_back(i, slots_[i].generation);
  for (auto [i, generation] : roots)
    if (live(i, generation)) kill(i, complete);
}

bool TweenSystem::isTweening(const GameObject& object) const {
  // Looks through all slots, not just the roots, so tweens inside sequences count, as do paused
  // ones and those still waiting.
  for (const Slot& s : slots_)
    if (s.inUse && !s.killed && !s.completed && s.owner == &object) return true;
  return false;
}

bool TweenSystem::isTweening(const Transform& transform) const {
  for (const Slot& s : slots_)
    if (s.inUse && !s.killed && !s.completed && s.keyTransform == &transform) return true;
  return false;
}

bool TweenSystem::isTweening(const Component& component) const {
  for (const Slot& s : slots_)
    if (s.inUse && !s.killed && !s.completed && s.keyComponent == &component) return true;
  return false;
}

std::size_t TweenSystem::activeCount() const {
  std::size_t n = 0;
  // A sequence counts as one, whatever it holds.
  for (std::uint32_t i : roots_) n += slots_[i].inUse && !slots_[i].killed && !slots_[i].completed;
  return n;
}

void TweenSystem::objectDestroyed(GameObject& object) {
  // The pointers are about to dangle: these tweens never touch their targets again.
  for (std::uint32_t i = 0; i < slots_.size(); ++i) {
    const Slot& s = slots_[i];
    // No callbacks run, and a sequence tied to the object takes its children with it.
    if (s.inUse && !s.killed && s.owner == &object) markKilled(i);
  }
}

void TweenSystem::componentDestroyed(Component& component) {
  for (std::uint32_t i = 0; i < slots_.size(); ++i) {
    const Slot& s = slots_[i];
    // The animated component is checked besides the key, because setTarget can point the key
    // elsewhere while apply still writes to the original component.
    if (s.inUse && !s.killed && (s.keyComponent == &component || s.component == &component))
      markKilled(i);
  }
}

}  // namespace engine
