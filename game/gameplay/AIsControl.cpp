/*
 * Hands each climber its destination through SetFollowTarget with a forced refresh, so the new
 * path is computed at its next update instead of after the rest of refreshTime: the end while
 * racing, a climbing point during a wave.
 */
#include "game/gameplay/AIsControl.h"

#include <limits>

#include "engine/core/Transform.h"
#include "game/gameplay/AIPosClimb.h"
#include "game/gameplay/AiSmartBehaviour.h"

void AIsControl::start() {
  for (AiSmartBehaviour* ai : ais)
    if (ai) ai->SetFollowTarget(end, false, true);
}

void AIsControl::OnWave() {
  for (AiSmartBehaviour* ai : ais)
    if (ai) ai->SetFollowTarget(GetPosClimb(ai->transform().position()), true, true);
}

void AIsControl::OnEndWave() {
  for (AiSmartBehaviour* ai : ais)
    if (ai) ai->SetFollowTarget(end, false, true);
}

AIPosClimb* AIsControl::GetPosClimb(glm::vec3 p) const {
  AIPosClimb* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (AIPosClimb* q : posClimbs) {
    if (!q) continue;
    glm::vec3 at = q->transform().position();
    if (at.x > p.x) continue;  // behind: the maps run towards smaller x
    glm::vec3 d = p - at;
    // Squared distance gives the same ranking without a root; height counts too.
    float s = glm::dot(d, d);
    if (s < bestDistance) {
      best = q;
      bestDistance = s;
    }
  }
  return best ? best : end;
}
