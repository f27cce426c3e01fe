#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class World;
}

namespace sdk {

// Consent-management flow of the MAX SDK, offered to users who installed before it existed.
// The stand-in answers after the profile's consent latency, on the main thread.
class ConsentService {
 public:
  struct CmpError {
    int code = 0;
    std::string message;
  };
  // Called once when the flow ends; no error when the person went through it.
  using Completion = std::function<void(const std::optional<CmpError>&)>;

  ConsentService(engine::World& world, double latencySeconds);
  ~ConsentService();

  // Shows the consent flow for an existing user. A second request while one runs answers an error.
  void showCmpForExistingUser(Completion done);

  int shownCount() const { return shown_; }
  bool showing() const { return showing_; }

 private:
  engine::World& world_;
  double latency_;
  int shown_ = 0;
  bool showing_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sdk
