#include "platform/core/World.h"

#include <algorithm>

namespace tb {

World::World(std::uint64_t seed) : random_(seed) {
  current_ = this;
  pool_ = std::make_unique<ObjectPool>(*this);
}

World::~World() {
  tearingDown_ = true;
  // Destroy top-level objects newest first, so managers made first outlive their users.
  while (!objects_.empty()) {
    GameObject* top = nullptr;
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it)
      if (!(*it)->transform.Parent()) {
        top = it->get();
        break;
      }
    if (!top) top = objects_.back().get();
    DestroyNow(top);
  }
  tweens_.Clear();
  // Systems go last, newest first: components used them while they were destroyed.
  while (!systems_.empty()) systems_.pop_back();
  if (current_ == this) current_ = nullptr;
}

GameObject* World::CreateObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject* go = objects_.back().get();
  if (parent) go->transform.SetParent(parent, false);
  return go;
}

void World::Destroy(GameObject* object) {
  if (!object || object->destroyed_) return;
  if (inFrame_ || activating_ > 0) {
    if (std::find(pendingDestroy_.begin(), pendingDestroy_.end(), object) == pendingDestroy_.end())
      pendingDestroy_.push_back(object);
  } else {
    DestroyNow(object);
  }
}

void World::DestroyImmediate(GameObject* object) {
  if (!object || object->destroyed_) return;
  if (activating_ > 0) {
    if (std::find(pendingDestroy_.begin(), pendingDestroy_.end(), object) == pendingDestroy_.end())
      pendingDestroy_.push_back(object);
    return;
  }
  DestroyNow(object);
}

void World::EndActivation() {
  if (--activating_ > 0 || inFrame_ || tearingDown_) return;
  // Outside a frame, what was destroyed during the activation goes now.
  while (!pendingDestroy_.empty()) {
    GameObject* o = pendingDestroy_.back();
    pendingDestroy_.pop_back();
    if (!o->destroyed_) DestroyNow(o);
  }
}

void World::DestroyNow(GameObject* object) {
  const std::vector<Transform*> children = object->transform.Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) DestroyNow(&(*it)->gameObject());

  object->destroyed_ = true;
  for (auto& owned : object->components_) {
    Component* c = owned.get();
    if (c->live_) {
      c->live_ = false;
      c->OnDisable();
    }
    if (c->awoken_) c->OnDestroy();
    c->destroyed_ = true;
    tweens_.CancelTarget(c);
    auto it = std::find(components_.begin(), components_.end(), c);
    if (it != components_.end()) *it = nullptr;
    std::erase(pendingStart_, c);
    std::replace(startBatch_.begin(), startBatch_.end(), c, static_cast<Component*>(nullptr));
  }
  for (auto& s : systems_) s->ObjectDestroyed(*object);
  tweens_.CancelTarget(&object->transform);
  tweens_.CancelTarget(object);
  std::erase(pendingDestroy_, object);

  if (Transform* p = object->transform.Parent()) std::erase(p->children_, &object->transform);
  object->transform.parent_ = nullptr;
  auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& o) { return o.get() == object; });
  if (it != objects_.end()) objects_.erase(it);
}

GameObject* World::Find(std::string_view name) const {
  for (const auto& o : objects_)
    if (!o->destroyed_ && o->name == name) return o.get();
  return nullptr;
}

std::vector<GameObject*> World::FindWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_)
    if (!o->destroyed_ && o->activeInHierarchy() && o->tag() == tag) out.push_back(o.get());
  return out;
}

void World::Register(Component* c) {
  components_.push_back(c);
  pendingStart_.push_back(c);
}

void World::ComponentBecameLive(Component* c) {
  if (c->destroyed_) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
  }
  if (c->enabled_ && !c->live_ && !c->destroyed_ && c->gameObject_->activeInHierarchy()) {
    c->live_ = true;
    c->OnEnable();
  }
}

void World::RunPendingStarts() {
  // Components made by another's Start are started in the same pass.
  // The batch is a member so that an object destroyed by an earlier Start of the batch has its
  // entries cleared (see DestroyNow) rather than left dangling.
  if (startingNow_) return;
  startingNow_ = true;
  for (int pass = 0; pass < 16 && !pendingStart_.empty(); ++pass) {
    startBatch_.clear();
    startBatch_.swap(pendingStart_);
    bool any = false;
    for (std::size_t i = 0; i < startBatch_.size(); ++i) {
      Component* c = startBatch_[i];
      if (!c || c->destroyed_ || c->started_) continue;
      if (c->live_) {
        c->started_ = true;
        any = true;
        c->Start();
      } else {
        pendingStart_.push_back(c);
      }
    }
    if (!any) break;
  }
  startBatch_.clear();
  startingNow_ = false;
}

void World::Start() { RunPendingStarts(); }

void World::ForEachLive(void (Component::*fn)()) {
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (c && c->live_ && c->started_) (c->*fn)();
  }
}

void World::FlushDestroyed() {
  while (!pendingDestroy_.empty()) {
    GameObject* o = pendingDestroy_.back();
    pendingDestroy_.pop_back();
    if (!o->destroyed_) DestroyNow(o);
  }
  std::erase(components_, nullptr);
}

void World::Step(float realDt) {
  if (realDt < 0.f) realDt = 0.f;
  inFrame_ = true;
  time_.unscaledDeltaTime = realDt;
  time_.deltaTime = realDt * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += realDt;

  for (auto& s : systems_) s->FrameBegin(*this);
  RunPendingStarts();
  ForEachLive(&Component::Update);
  tweens_.Tick(time_.deltaTime, realDt);
  ForEachLive(&Component::LateUpdate);

  fixedAccumulator_ += time_.deltaTime;
  const double step = time_.fixedDeltaTime;
  int steps = 0;
  const float frameDelta = time_.deltaTime;
  while (step > 0.0 && fixedAccumulator_ + 1e-7 >= step && steps < time_.maxFixedStepsPerFrame) {
    time_.inFixedStep = true;
    time_.deltaTime = time_.fixedDeltaTime;
    ForEachLive(&Component::FixedUpdate);
    for (auto& s : systems_) s->FixedStep(*this, time_.fixedDeltaTime);
    time_.fixedTime += step;
    fixedAccumulator_ -= step;
    ++steps;
    time_.inFixedStep = false;
  }
  time_.deltaTime = frameDelta;
  if (steps == time_.maxFixedStepsPerFrame && fixedAccumulator_ > step) fixedAccumulator_ = step;  // drop the backlog
  if (fixedAccumulator_ < 0.0) fixedAccumulator_ = 0.0;

  for (auto& s : systems_) s->FrameEnd(*this);
  FlushDestroyed();
  ++time_.frameCount;
  inFrame_ = false;
}

void World::SendApplicationFocus(bool hasFocus) {
  for (std::size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i]; c && c->live_) c->OnApplicationFocus(hasFocus);
}

void World::SendApplicationPause(bool paused) {
  for (std::size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i]; c && c->live_) c->OnApplicationPause(paused);
}

void World::SendApplicationQuit() {
  for (std::size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i]; c && c->live_) c->OnApplicationQuit();
}

}  // namespace tb
