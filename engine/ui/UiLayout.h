#pragma once

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"

namespace engine {

// A UI tree built from a layout file (see UiLayoutLoader): its top-level elements and every
// element by name. It holds pointers only; the objects belong to the World.
class UiLayout {
 public:
  // The file's name as given to the loader (used in messages).
  const std::string& file() const { return file_; }
  // The resolution the layout was made for, in canvas units.
  glm::vec2 reference() const { return reference_; }
  // Top-level elements, in file order.
  const std::vector<GameObject*>& roots() const { return roots_; }
  // Every element in file order (depth first), with its name.
  const std::vector<std::pair<std::string, GameObject*>>& elements() const { return order_; }

  // The element named `name`; null when the layout has none.
  GameObject* find(std::string_view name) const;
  // Component T on the element named `name`; null when either is missing.
  template <class T>
  T* find(std::string_view name) const {
    GameObject* o = find(name);
    return o ? o->getComponent<T>() : nullptr;
  }

 private:
  friend class UiLayoutLoader;
  std::string file_;
  glm::vec2 reference_{1920.0f, 1080.0f};
  std::vector<GameObject*> roots_;
  std::vector<std::pair<std::string, GameObject*>> order_;
  std::unordered_map<std::string, GameObject*> byName_;
};

// Binds code to the elements of a layout by name and collects what is missing, each fault as
// "<file>: element '<name>': <fault>". Bind everything, then check ok() once.
class UiLayoutBinder {
 public:
  explicit UiLayoutBinder(const UiLayout& layout) : layout_(layout) {}

  // The element; records "missing" when the layout has none.
  GameObject* object(std::string_view name);
  // Component T on the element; records the fault when the element or the component is
  // missing. `part` names the component in the message ("a Text").
  template <class T>
  T* get(std::string_view name, std::string_view part) {
    GameObject* o = object(name);
    if (!o) return nullptr;
    T* t = o->getComponent<T>();
    if (!t) fault(name, std::string("needs ") + std::string(part));
    return t;
  }
  // Records a fault of the caller's own about an element.
  void fault(std::string_view name, const std::string& what);

  bool ok() const { return faults_.empty(); }
  const std::vector<std::string>& faults() const { return faults_; }
  // The faults, one per line.
  std::string message() const;

 private:
  const UiLayout& layout_;
  std::vector<std::string> faults_;
};

}  // namespace engine
