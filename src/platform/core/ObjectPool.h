// The object pool: things that come and go often are taken from here and given back, never
// destroyed. A Prefab describes how to build one; the pool keeps the returned ones per prefab.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Math.h"

namespace tb {

class GameObject;
class Transform;
class World;

// A template for pooled objects: `build` adds the components and children to a fresh, inactive
// object. A prefab must outlive the pool that spawns it (keep them in long-lived tables).
struct Prefab {
  std::string name;
  std::function<void(GameObject&)> build;
};

class ObjectPool {
 public:
  explicit ObjectPool(World& world);

  // An active object made from the prefab, at the pose, under `parent` (world pose kept) or at the top.
  GameObject* Spawn(const Prefab& prefab, const Vec3& position, const Quat& rotation, Transform* parent = nullptr);
  // An active object under `parent`, at its local origin.
  GameObject* Spawn(const Prefab& prefab, Transform& parent);
  // Deactivates the object and keeps it for reuse, at once or after `delay` seconds of game time.
  // Objects not made by this pool are deactivated.
  void Return(GameObject* object, float delay = 0.f);

  std::size_t FreeCount(const Prefab& prefab) const;
  std::size_t CreatedCount(const Prefab& prefab) const;
  const Prefab* PrefabOf(const GameObject* object) const;

 private:
  GameObject* Take(const Prefab& prefab);
  World& world_;
  GameObject* root_ = nullptr;
  std::unordered_map<const Prefab*, std::vector<GameObject*>> free_;
  std::unordered_map<const Prefab*, std::size_t> created_;
  std::unordered_map<const GameObject*, const Prefab*> origin_;
  std::unordered_set<const GameObject*> pooled_;
};

}  // namespace tb
