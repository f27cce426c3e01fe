#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/System.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace engine {

class CanvasGroup;
class Component;
class Image;
class RectTransform;
class Text;
class Transform;
class World;

// Plays tweens: values moved from a start to an end over time along an easing curve.
// Add it once: world.addSystem<TweenSystem>(world). It steps in the frame's tween phase (see
// World::step) on the frame's game delta, or on its real delta for real-time tweens, so game-
// time tweens freeze at time scale 0. A tween made during a frame first plays in the next
// frame; one made between frames plays in the next frame. Start values are read when a tween
// first plays, end values are reached exactly.
//
// Targets: a transform tween belongs to the Transform (and its object), a UI tween to the
// component it animates (a RectTransform's tweens to its Transform); value tweens, delayed calls
// and sequences have none unless setTarget gives one. When the target's object or component is
// destroyed its tweens die quietly, without callbacks.
//
// Callbacks run inside the tween phase; they may create and kill tweens. An exception from a
// callback is caught and logged as an error.
class TweenSystem : public System {
 public:
  explicit TweenSystem(World& world);
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  // Curve for tweens made from now on (sequences always start linear).
  Ease defaultEase = Ease::OutQuad;

  // Durations in seconds, [Limit: >= 0]; 0 jumps to the end at the first play.
  Tween scale(Transform& t, glm::vec3 to, double duration);
  Tween scale(Transform& t, float to, double duration);  // uniform
  Tween localMove(Transform& t, glm::vec3 to, double duration);
  Tween move(Transform& t, glm::vec3 to, double duration);  // world position
  // Moves a UI element's pivot to a screen point (pixels), through its anchored position.
  Tween move(RectTransform& r, glm::vec2 toScreen, double duration);
  Tween anchorPos(RectTransform& r, glm::vec2 to, double duration);
  Tween fade(CanvasGroup& g, float to, double duration);
  Tween fade(Image& i, float to, double duration);
  Tween fade(Text& t, float to, double duration);
  Tween fillAmount(Image& i, float to, double duration);
  // A value read through `get` when the tween starts and written through `set` each frame.
  Tween value(std::function<float()> get, std::function<void(float)> set, float to,
              double duration);
  // A value from `from` to `to`, handed to `set` each frame.
  Tween value(float from, float to, double duration, std::function<void(float)> set);
  // Runs `fn` after `seconds` of game time (real time with `realtime`).
  Tween delayedCall(double seconds, std::function<void()> fn, bool realtime = false);
  Sequence sequence();

  // Kill every tween tied to the target (also inside sequences); answers how many.
  // An object also takes the tweens of its Transform and components.
  int killTweensOf(const GameObject& object, bool complete = false);
  int killTweensOf(const Transform& transform, bool complete = false);
  int killTweensOf(const RectTransform& rect, bool complete = false);  // its Transform's
  int killTweensOf(const Component& component, bool complete = false);
  bool isTweening(const GameObject& object) const;
  bool isTweening(const Transform& transform) const;
  bool isTweening(const Component& component) const;
  void killAll(bool complete = false);
  // Top-level tweens still active.
  std::size_t activeCount() const;

  void frameStep(World& world) override;
  void objectDestroyed(GameObject& object) override;
  void componentDestroyed(Component& component) override;

 private:
  friend class Tween;
  friend class Sequence;

  enum class Kind : std::uint8_t {
    Scale,
    LocalMove,
    Move,
    UiMove,
    AnchorPos,
    FadeGroup,
    FadeImage,
    FadeText,
    Fill,
    Value,
    Call,
    Sequence,
  };
  struct Item {  // an entry of a sequence's timeline
    double at = 0;
    std::uint32_t index = 0, generation = 0;  // a tween, or
    std::function<void()> callback;           // a callback when set
  };
  struct Slot {
    std::uint32_t generation = 1;
    bool inUse = false;
    bool killed = false;
    bool completed = false;
    bool started = false;  // start values read
    bool paused = false;
    bool realtime = false;
    bool relative = false;
    bool hasFrom = false;
    bool sorted = false;  // sequence items in time order
    Kind kind = Kind::Value;
    Ease ease = Ease::Linear;
    LoopType loopType = LoopType::Restart;
    int loops = 1;
    std::int32_t parent = -1;
    std::int64_t createdFrame = 0;
    double delay = 0, duration = 0;
    double elapsed = -1;   // < 0: never played
    double lastStart = 0;  // sequence: where join() puts the next tween
    glm::vec4 from{0.0f}, to{0.0f};
    // What is animated (by kind) and what it belongs to.
    Transform* transform = nullptr;
    Component* component = nullptr;
    const GameObject* owner = nullptr;
    const Transform* keyTransform = nullptr;
    const Component* keyComponent = nullptr;
    std::function<float()> get;
    std::function<void(float)> set;
    std::function<void()> complete, stepComplete;
    std::vector<Item> items;
  };

  Tween make(Kind kind, double duration, glm::vec4 to);
  // make() for a tween of one component, killed with it and with its object.
  Tween makeFor(Kind kind, Component& c, double duration, glm::vec4 to);
  Slot* live(std::uint32_t index, std::uint32_t generation);
  const Slot* live(std::uint32_t index, std::uint32_t generation) const;
  double total(const Slot& s) const;
  bool addToSequence(std::uint32_t seq, double at, const Tween& t);
  void capture(Slot& s);
  void apply(Slot& s, float eased);
  void moveTo(std::uint32_t index, double time);
  void playSequence(std::uint32_t index, double fromLocal, double toLocal);
  void sweepTimeline(std::uint32_t index, double a, double b, bool rewinding);
  void rewind(std::uint32_t index);
  void kill(std::uint32_t index, bool complete);
  void markKilled(std::uint32_t index);
  void release(std::uint32_t index);
  void call(const std::function<void()>& fn);
  template <class Pred>
  int killWhere(Pred pred, bool complete);

  World& world_;
  std::deque<Slot> slots_;  // stable addresses: callbacks may add tweens while one plays
  std::vector<std::uint32_t> free_;
  std::vector<std::uint32_t> roots_;  // top-level tweens, in creation order
  bool silent_ = false;               // jumping to the end: no callbacks
};

}  // namespace engine
