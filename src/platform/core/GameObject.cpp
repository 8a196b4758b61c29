/*
 * Keeps each object's activity in step with its parents and tells components when they start or
 * stop being live. An object counts as active when its own flag and its parent's state are both
 * true; SetActive changes the flag, and RefreshActive carries the result down the tree. Components
 * coming to life go through the world's ComponentBecameLive, while those stopping get OnDisable
 * directly.
 */
#include "platform/core/GameObject.h"

#include "platform/core/World.h"

namespace tb {

GameObject::GameObject(World& world, std::string n) : name(std::move(n)), world_(&world) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
  // Out-of-range and unchanged layers return here, so OnLayerChanged is raised only for a real
  // change.
  if (layer < 0 || layer >= Layers::kMaxLayers || layer == layer_) return;
  layer_ = layer;
  world_->OnLayerChanged.Raise(*this);
}

void GameObject::SetLayerRecursively(int layer) {
  SetLayer(layer);
  for (Transform* c : transform.Children()) c->gameObject().SetLayerRecursively(layer);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  activeSelf_ = active;
  const Transform* p = transform.Parent();
  world_->BeginActivation();
  // Under an inactive parent the flag changes but the combined state stays false, so RefreshActive
  // stops at once.
  RefreshActive(p ? p->gameObject().activeInHierarchy() : true);
  world_->EndActivation();
}

void GameObject::RefreshActive(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  if (now == activeInHierarchy_ || destroyed_) return;
  activeInHierarchy_ = now;
  // Index loop: a callback may add components to this object.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (now) {
      world_->ComponentBecameLive(c);
    } else if (c->live_) {
      // Cleared before OnDisable runs, so a callback that disables this component again finds it
      // already off and does not repeat the call.
      c->live_ = false;
      world_->MarkCallable(c);
      c->OnDisable();
    }
    if (activeInHierarchy_ != now) return;  // a callback flipped us again; that call finished the work
  }
  // Copied because callbacks further down may reparent objects and alter the live child list
  // during the walk.
  const std::vector<Transform*> children = transform.Children();
  for (Transform* child : children) child->gameObject().RefreshActive(now);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // Must be set before OnAttached, since transform() and world() dereference it.
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  raw->OnAttached();
  world_->Register(raw);
  if (activeInHierarchy_) {
    world_->BeginActivation();
    world_->ComponentBecameLive(raw);
    world_->EndActivation();
  }
}

Transform& Component::transform() const { return gameObject_->transform; }
World& Component::world() const { return gameObject_->world(); }

void Component::RestCallbacks(unsigned calls, bool resting) {
  // Sets or clears only the bits in calls: resting_ 1 with calls 2 becomes 3 when resting, and
  // waking 1 then leaves 2.
  const unsigned now = resting ? (resting_ | calls) : (resting_ & ~calls);
  if (now == resting_) return;
  resting_ = now;
  if (gameObject_) gameObject_->world().MarkCallable(this);
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // On an inactive object only the flag is stored; no callback runs from here.
  if (!gameObject_ || destroyed_ || !gameObject_->activeInHierarchy()) return;
  World& w = gameObject_->world();
  w.BeginActivation();
  if (enabled) {
    w.ComponentBecameLive(this);
  } else if (live_) {
    live_ = false;
    w.MarkCallable(this);
    OnDisable();
  }
  w.EndActivation();
}

}  // namespace tb
