/*
 * Recycles objects per prefab, with free ones parked under an inactive root object. Spawn takes a
 * free object or builds a new one, places it while it is inactive, then activates it; Return
 * reverses this. The free lists are keyed by the prefab's address, and origin_ remembers which
 * list an object belongs to.
 */
#include "platform/core/ObjectPool.h"

#include "platform/core/World.h"

namespace tb {

ObjectPool::ObjectPool(World& world) : world_(world) {}

GameObject* ObjectPool::Take(const Prefab& prefab) {
  // The root is made on first use, and again if it has been destroyed.
  if (!root_ || root_->destroyed()) {
    root_ = world_.CreateObject("[Pool]");
    root_->SetActive(false);
  }
  auto& free = free_[&prefab];
  while (!free.empty()) {
    GameObject* go = free.back();
    free.pop_back();
    pooled_.erase(go);
    // An object may have been destroyed while it waited in the pool; such entries are dropped and
    // the next one is tried.
    if (!go->destroyed()) return go;
  }
  GameObject* go = world_.CreateObject(prefab.name, &root_->transform);
  // Inactive before build runs, so Attach does not bring the new components to life until Spawn
  // activates the finished object.
  go->SetActive(false);
  if (prefab.build) prefab.build(*go);
  origin_[go] = &prefab;
  ++created_[&prefab];
  return go;
}

GameObject* ObjectPool::Spawn(const Prefab& prefab, const Vec3& position, const Quat& rotation, Transform* parent) {
  GameObject* go = Take(prefab);
  go->transform.SetParent(parent, false);
  go->transform.SetPositionAndRotation(position, rotation);
  // Activation comes last so that callbacks it triggers see the final parent and pose.
  go->SetActive(true);
  return go;
}

GameObject* ObjectPool::Spawn(const Prefab& prefab, Transform& parent) {
  GameObject* go = Take(prefab);
  go->transform.SetParent(&parent, false);
  go->transform.localPosition = Vec3(0.f);
  go->transform.localRotation = Quat(1.f, 0.f, 0.f, 0.f);
  go->SetActive(true);
  return go;
}

void ObjectPool::Return(GameObject* object, float delay) {
  if (!object || object->destroyed()) return;
  if (delay > 0.f) {
    world_.tweens().DelayedCall(delay, [this, object] { Return(object, 0.f); }).SetTarget(object);
    return;
  }
  // A second entry in the free list would let two Spawn calls hand out the same object.
  if (pooled_.count(object)) return;  // already back
  object->SetActive(false);
  auto it = origin_.find(object);
  if (it == origin_.end()) return;
  if (root_ && !root_->destroyed()) object->transform.SetParent(&root_->transform, false);
  free_[it->second].push_back(object);
  pooled_.insert(object);
}

std::size_t ObjectPool::FreeCount(const Prefab& prefab) const {
  auto it = free_.find(&prefab);
  return it == free_.end() ? 0 : it->second.size();
}

std::size_t ObjectPool::CreatedCount(const Prefab& prefab) const {
  auto it = created_.find(&prefab);
  return it == created_.end() ? 0 : it->second;
}

const Prefab* ObjectPool::PrefabOf(const GameObject* object) const {
  auto it = origin_.find(object);
  return it == origin_.end() ? nullptr : it->second;
}

}  // namespace tb
