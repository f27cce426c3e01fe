#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

// The first wave announced on the first map brings up a short hint ("Climb a tower!") under
// the notice, once per installation: the store remembers that it was shown. The hint goes
// when the notice does.
class ClimbHint : public engine::Component {
 public:
  static constexpr const char* kShownKey = "ClimbHintShown";

  engine::GameObject* notice = nullptr;  // the wave notice it follows
  engine::GameObject* hint = nullptr;

  void update() override;

 private:
  bool noticeUp_ = false;
};
