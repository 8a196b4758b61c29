// RestockerGenerator: restocker figures from the object pool. The template (a figure on the
// humanoid rig) is wrapped so that whatever it leaves out is added when the pool makes an object:
// the Restocker, its NavMeshAgent, an Animator with the walkers' state machine, a touchable trigger
// capsule, an outline and the hold point in front of the chest. Without a template a bare figure
// is used.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/ObjectPool.h"

namespace tb {

class AnimatorController;
class GameObject;
class Restocker;

class RestockerGenerator : public SingletonComponent<RestockerGenerator> {
 public:
  static constexpr float AGENT_SPEED = 1.8f;
  static constexpr float AGENT_STOPPING_DISTANCE = 0.3f;

  explicit RestockerGenerator(const Prefab* restockerTemplate = nullptr);
  ~RestockerGenerator() override;

  const Prefab* restockerTemplate = nullptr;

  Restocker* SpawnRestocker(const Vec3& pos, const Quat& rot);

 private:
  void Prepare();
  std::unique_ptr<Prefab> prefab_;
  std::shared_ptr<const AnimatorController> controller_;
  int serial_ = 0;
};

}  // namespace tb
