// SlidingDoor: the store's automatic entrance. Its two glass leaves slide apart while the player or
// a walker is near and close again after they have gone.
//
// It looks for bodies on the "Player" and "Walker" layers in a box in front of and behind the
// door a few times a second; without physics it stands open. The leaves carry no colliders and
// the walkable surface runs through the doorway, so a closed door never blocks anyone's way.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tb {

class Transform;

class SlidingDoor : public Component {
 public:
  Transform* leftLeaf = nullptr;   // slides towards -x
  Transform* rightLeaf = nullptr;  // slides towards +x
  float travel = 0.95f;            // metres each leaf moves
  float speed = 1.6f;              // metres per second
  Vec3 sensorHalfExtents{1.6f, 1.f, 2.6f};  // around the door, local
  float holdOpen = 1.2f;           // seconds it stays open after the last one has gone

  // 0 shut .. 1 fully open.
  float Openness() const { return openness_; }
  bool SomeoneNear() const { return near_; }

  void Start() override;
  void Update() override;

 private:
  void Sense();
  void Apply();

  Vec3 leftShut_{0.f}, rightShut_{0.f};
  float openness_ = 0.f;
  float senseTimer_ = 0.f;
  float sinceSeen_ = 100.f;
  bool near_ = false;
};

}  // namespace tb
