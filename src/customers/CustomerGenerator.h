// CustomerGenerator: customer figures from the object pool.
//
// The scene gives one template per look (a figure on the humanoid rig, with meshes). Each is
// wrapped so that whatever it leaves out is added when the pool makes an object: the Customer, its
// NavMeshAgent, an Animator with the walkers' state machine, a touchable trigger capsule on the
// "Walker" layer, the hand and bag points and the cash and card props. A template may bring its
// own, found by name: the hand "PayPoint" (else the rig's "Hand.R"), the bag "Bag", the props
// "CashProp" and "CardProp". Without templates a bare figure is used.
//   Customer* c = CustomerGenerator::Instance->SpawnCustomer(entry->Position(), facingDoor);
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/ObjectPool.h"

namespace tb {

class AnimatorController;
class Customer;
class GameObject;

class CustomerGenerator : public SingletonComponent<CustomerGenerator> {
 public:
  // Agent settings given to every customer that does not bring its own.
  static constexpr float AGENT_SPEED = 1.6f;
  static constexpr float AGENT_ACCELERATION = 6.f;
  static constexpr float AGENT_STOPPING_DISTANCE = 0.25f;
  static constexpr float AGENT_RADIUS = 0.3f;

  explicit CustomerGenerator(std::vector<const Prefab*> customerTemplates = {});
  ~CustomerGenerator() override;

  std::vector<const Prefab*> customerTemplateArray;

  // A customer from the pool at the pose, without a parent (a look drawn at random).
  Customer* SpawnCustomer(const Vec3& pos, const Quat& rot);
  // Adds to `figure` every part of a customer it does not have yet (used by the pool's builds).
  static Customer* Equip(GameObject& figure, std::shared_ptr<const AnimatorController> controller);

  void Awake() override;

 private:
  void Prepare();
  std::vector<std::unique_ptr<Prefab>> prefabs_;
  std::shared_ptr<const AnimatorController> controller_;
  int serial_ = 0;
};

}  // namespace tb
