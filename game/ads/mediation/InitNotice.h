#pragma once

#include <string>

namespace engine {
class Log;
}

// A network whose initialisation fails or never answers leaves its ads off without a word of
// its own. One of these per network and manager says so, once per run.
class InitNotice {
 public:
  // How long an initialisation may stay unanswered before it is called silent (real seconds).
  static constexpr double kSilentSeconds = 10;

  explicit InitNotice(std::string network) : network_(std::move(network)) {}

  // The network answered that it did not start.
  void failed(engine::Log& log);
  // Call kSilentSeconds after asking; says so when the answer is still `pending`.
  void checkSilent(engine::Log& log, bool pending);

 private:
  std::string network_;
  bool said_ = false;
};
