// What every staff figure needs beside its look: the walkers' poses, a path agent, a trigger
// capsule the player's view ray can hit, and an outline for while it is the target.
#pragma once

#include <memory>

#include "platform/core/Math.h"

namespace tb {

class Animator;
class AnimatorController;
class GameObject;
class NavMeshAgent;
class Outline;
class Transform;

namespace staff_figure {

struct Parts {
  Animator* animator = nullptr;
  NavMeshAgent* agent = nullptr;
  Outline* outline = nullptr;
  Transform* rightHand = nullptr;  // "PayPoint" or the rig's right hand, when there is one
};

// Adds to `figure` what it does not have yet.
Parts Equip(GameObject& figure, const std::shared_ptr<const AnimatorController>& controller, float speed,
            float stoppingDistance);

}  // namespace staff_figure
}  // namespace tb
