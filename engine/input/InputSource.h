#pragma once

#include <glm/vec2.hpp>
#include <map>
#include <string>
#include <string_view>

namespace engine {

// What the player asks for, polled by action name every frame; a world service
// (world.service<engine::InputSource>()). Actions are exact-case names, each holding one kind
// of value: a boolean (pressed), a float (an axis) or a 2D vector (a stick, a look delta). An
// action never set, or read as another kind than it was set with, answers false / 0 / (0, 0).
//
// The host, a bot or a test feeds values with the setters; a game's own handler may instead
// override the getters to answer from its on-screen controls (a getter may then consume what
// it reads, so each action has one reader per frame). Main thread only.
class InputSource {
 public:
  // The actions the game polls.
  static constexpr std::string_view kMovement = "Movement";  // vector: stick direction, |v| <= 1
  static constexpr std::string_view kJump = "Jump";          // boolean: held
  static constexpr std::string_view kCamera = "Camera";  // vector: look movement since last read

  virtual ~InputSource() = default;

  virtual bool getBool(std::string_view action);
  virtual float getFloat(std::string_view action);
  virtual glm::vec2 getVector2(std::string_view action);
  // Puts every action back at rest (the game takes control away from the player).
  virtual void reset();

  // Setting an action with one kind takes it out of the others.
  void setBool(std::string_view action, bool value);
  void setFloat(std::string_view action, float value);
  void setVector2(std::string_view action, glm::vec2 value);

 private:
  template <class T>
  using Values = std::map<std::string, T, std::less<>>;
  void forget(std::string_view action);

  Values<bool> bools_;
  Values<float> floats_;
  Values<glm::vec2> vectors_;
};

}  // namespace engine
