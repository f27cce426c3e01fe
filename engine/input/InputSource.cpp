/*
 * Holds action values in one map per kind. Each setter first removes the name from all three maps,
 * so a name sits in at most one of them, and a getter for another kind finds nothing and falls
 * back to a zero value.
 */
#include "engine/input/InputSource.h"

namespace engine {

namespace {
template <class Map>
typename Map::mapped_type read(const Map& values, std::string_view action) {
  auto it = values.find(action);
  return it == values.end() ? typename Map::mapped_type{} : it->second;
}

template <class Map>
void erase(Map& values, std::string_view action) {
  // std::less<> in the map type lets a string_view be looked up without building a std::string.
  auto it = values.find(action);
  if (it != values.end()) values.erase(it);
}
}  // namespace

bool InputSource::getBool(std::string_view action) {
  return read(bools_, action);
}

float InputSource::getFloat(std::string_view action) {
  return read(floats_, action);
}

glm::vec2 InputSource::getVector2(std::string_view action) {
  return read(vectors_, action);
}

void InputSource::reset() {
  bools_.clear();
  floats_.clear();
  vectors_.clear();
}

void InputSource::setBool(std::string_view action, bool value) {
  // emplace leaves an existing entry untouched, so without this removal a second set of the same
  // action would keep the old value.
  forget(action);
  bools_.emplace(std::string(action), value);
}

void InputSource::setFloat(std::string_view action, float value) {
  forget(action);
  floats_.emplace(std::string(action), value);
}

void InputSource::setVector2(std::string_view action, glm::vec2 value) {
  forget(action);
  vectors_.emplace(std::string(action), value);
}

void InputSource::forget(std::string_view action) {
  erase(bools_, action);
  erase(floats_, action);
  erase(vectors_, action);
}

}  // namespace engine
