#include "platform/core/World.h"

#include <algorithm>

namespace tb {

World::World(std::uint64_t seed) : random_(seed) {
  current_ = this;
  pool_ = std::make_unique<ObjectPool>(*this);
}

World::~World() {
  tearingDown_ = true;
  // Destroy top-level objects newest first, so managers made first outlive their users. One walk
  // down the list: what lies behind the cursor is gone or a child of something before it.
  std::size_t seen = objects_.size(), cursor = seen;
  while (ObjectCount() > 0) {
    if (objects_.size() != seen) cursor = seen = objects_.size();  // made while destroying: newest
    while (cursor > 0 && !(objects_[cursor - 1] && !objects_[cursor - 1]->transform.Parent())) --cursor;
    if (cursor > 0) {
      DestroyNow(objects_[cursor - 1].get());
      continue;
    }
    // Only objects taken from under a parent meanwhile are left: the newest top-level one goes.
    GameObject* top = nullptr;
    for (auto it = objects_.rbegin(); it != objects_.rend() && !top; ++it)
      if (*it && !(*it)->transform.Parent()) top = it->get();
    for (auto it = objects_.rbegin(); it != objects_.rend() && !top; ++it) top = it->get();
    DestroyNow(top);
    cursor = seen = objects_.size();
  }
  tweens_.Clear();
  // Systems go last, newest first: components used them while they were destroyed.
  while (!systems_.empty()) systems_.pop_back();
  if (current_ == this) current_ = nullptr;
}

GameObject* World::CreateObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject* go = objects_.back().get();
  go->worldSlot_ = objects_.size() - 1;
  if (parent) go->transform.SetParent(parent, false);
  return go;
}

void World::Destroy(GameObject* object) {
  if (!object || object->destroyed_) return;
  if (inFrame_ || activating_ > 0) {
    QueueDestroy(object);
  } else {
    DestroyNow(object);
  }
}

void World::DestroyImmediate(GameObject* object) {
  if (!object || object->destroyed_) return;
  if (activating_ > 0) {
    QueueDestroy(object);
    return;
  }
  DestroyNow(object);
}

void World::EndActivation() {
  if (--activating_ > 0 || inFrame_ || tearingDown_) return;
  // Outside a frame, what was destroyed during the activation goes now.
  while (GameObject* o = PopQueuedDestroy())
    if (!o->destroyed_) DestroyNow(o);
}

void World::QueueDestroy(GameObject* object) {
  if (object->destroySlot_ >= 0) return;
  object->destroySlot_ = static_cast<long>(pendingDestroy_.size());
  pendingDestroy_.push_back(object);
}

// The last queued object still there (an object destroyed meanwhile leaves a null), or nullptr.
GameObject* World::PopQueuedDestroy() {
  while (!pendingDestroy_.empty()) {
    GameObject* o = pendingDestroy_.back();
    pendingDestroy_.pop_back();
    if (o) {
      o->destroySlot_ = -1;
      return o;
    }
  }
  return nullptr;
}

void World::AddPendingStart(Component* c, bool due) {
  startsDue_ = startsDue_ || due;
  c->startSlot_ = static_cast<long>(pendingStart_.size());
  pendingStart_.push_back(c);
}

void World::Compact() {
  std::erase(objects_, nullptr);
  for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->worldSlot_ = i;
  std::erase(components_, nullptr);
  for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->worldSlot_ = i;
  for (int k = 0; k < 3; ++k) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < calls_[k].size(); ++i) {
      if (!calls_[k][i]) continue;
      calls_[k][kept] = calls_[k][i];
      callable_[k][kept] = callable_[k][i];
      calls_[k][kept]->callSlot_[k] = kept;
      ++kept;
    }
    calls_[k].resize(kept);
    callable_[k].resize(kept);
  }
  deadObjects_ = deadComponents_ = deadCalls_ = 0;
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
    if (c->worldSlot_ < components_.size() && components_[c->worldSlot_] == c) {
      components_[c->worldSlot_] = nullptr;
      ++deadComponents_;
    }
    for (int k = 0; k < 3; ++k)
      if (c->callSlot_[k] < calls_[k].size() && calls_[k][c->callSlot_[k]] == c) {
        calls_[k][c->callSlot_[k]] = nullptr;
        callable_[k][c->callSlot_[k]] = 0;
        ++deadCalls_;
      }
    if (c->startSlot_ >= 0)
      pendingStart_[static_cast<std::size_t>(c->startSlot_)] = nullptr;
    else if (c->startSlot_ <= -2)
      startBatch_[static_cast<std::size_t>(-2 - c->startSlot_)] = nullptr;
    c->startSlot_ = -1;
  }
  for (auto& s : systems_) s->ObjectDestroyed(*object);
  tweens_.CancelTarget(&object->transform);
  tweens_.CancelTarget(object);
  if (object->destroySlot_ >= 0) pendingDestroy_[static_cast<std::size_t>(object->destroySlot_)] = nullptr;
  object->destroySlot_ = -1;

  // Children go newest first, so each is found at the end of its parent's list.
  if (Transform* p = object->transform.Parent()) {
    auto& siblings = p->children_;
    auto it = std::find(siblings.rbegin(), siblings.rend(), &object->transform);
    if (it != siblings.rend()) siblings.erase(std::next(it).base());
  }
  object->transform.parent_ = nullptr;
  const std::size_t slot = object->worldSlot_;
  if (slot < objects_.size() && objects_[slot].get() == object) {
    objects_[slot].reset();
    ++deadObjects_;
  }
  // Outside a frame nothing else closes the gaps: close them once they are half the list.
  if (!inFrame_ && !tearingDown_ && activating_ == 0 && !startingNow_ && iterating_ == 0 && pendingDestroy_.empty() &&
      deadObjects_ > 64 && 2 * deadObjects_ > objects_.size())
    Compact();
}

GameObject* World::Find(std::string_view name) const {
  for (const auto& o : objects_)
    if (o && !o->destroyed_ && o->name == name) return o.get();
  return nullptr;
}

std::vector<GameObject*> World::FindWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_)
    if (o && !o->destroyed_ && o->activeInHierarchy() && o->tag() == tag) out.push_back(o.get());
  return out;
}

void World::Register(Component* c) {
  c->worldSlot_ = components_.size();
  components_.push_back(c);
  for (int k = 0; k < 3; ++k) {
    c->callSlot_[k] = calls_[k].size();
    calls_[k].push_back(c);
    callable_[k].push_back(0);
  }
  // One on an inactive object (or disabled) waits off the list until it becomes live.
  if (c->enabled_ && c->gameObject_->activeInHierarchy()) AddPendingStart(c);
}

void World::ComponentBecameLive(Component* c) {
  if (c->destroyed_) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
  }
  if (c->enabled_ && !c->live_ && !c->destroyed_ && c->gameObject_->activeInHierarchy()) {
    c->live_ = true;
    MarkCallable(c);
    if (!c->started_) {
      startsDue_ = true;
      if (c->startSlot_ == -1) AddPendingStart(c);
    }
    c->OnEnable();
  }
}

void World::RunPendingStarts() {
  // Components made by another's Start are started in the same pass.
  // The batch is a member so that an object destroyed by an earlier Start of the batch has its
  // entries cleared (see DestroyNow) rather than left dangling.
  // Nothing registered and nothing waiting became live since the last pass: the pass would start
  // nothing and leave the list as it is, so it is skipped.
  if (startingNow_ || !startsDue_) return;
  startsDue_ = false;
  startingNow_ = true;
  for (int pass = 0; pass < 16 && !pendingStart_.empty(); ++pass) {
    startBatch_.clear();
    startBatch_.swap(pendingStart_);
    for (std::size_t i = 0; i < startBatch_.size(); ++i)
      if (Component* c = startBatch_[i]) c->startSlot_ = -2 - static_cast<long>(i);
    bool any = false;
    for (std::size_t i = 0; i < startBatch_.size(); ++i) {
      Component* c = startBatch_[i];
      if (!c) continue;
      c->startSlot_ = -1;
      if (c->destroyed_ || c->started_) continue;
      if (c->live_) {
        c->started_ = true;
        MarkCallable(c);
        any = true;
        c->Start();
      }
      // Otherwise it went inactive meanwhile: it is put back when it becomes live again.
    }
    if (!any) break;
  }
  startBatch_.clear();
  startingNow_ = false;
}

void World::Start() { RunPendingStarts(); }

void World::MarkCallable(Component* c) {
  const bool callable = c->live_ && c->started_ && !c->destroyed_;
  for (int k = 0; k < 3; ++k)
    if (c->callSlot_[k] < calls_[k].size() && calls_[k][c->callSlot_[k]] == c)
      callable_[k][c->callSlot_[k]] = callable && !(c->resting_ & (1u << k)) ? 1 : 0;
}

void World::ForEachLive(int kind) {
  std::vector<Component*>& list = calls_[kind];
  const std::vector<unsigned char>& callable = callable_[kind];
  const unsigned bit = 1u << kind;
  const std::size_t count = list.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (!callable[i]) continue;
    Component* c = list[i];
    if (!c || !c->live_ || !c->started_) continue;
    switch (kind) {
      case 0: c->Update(); break;
      case 1: c->LateUpdate(); break;
      default: c->FixedUpdate(); break;
    }
    // The empty callback cleared its bit: the component leaves this list (unless the call
    // destroyed it, which cleared its entry already).
    if (list[i] == c && !(c->calls_ & bit)) {
      list[i] = nullptr;
      callable_[kind][i] = 0;
      ++deadCalls_;
    }
  }
}

void World::FlushDestroyed() {
  while (GameObject* o = PopQueuedDestroy())
    if (!o->destroyed_) DestroyNow(o);
  // The gaps are closed once they are half of a list: a frame that destroys one object does not
  // walk every object.
  const std::size_t calls = calls_[0].size() + calls_[1].size() + calls_[2].size();
  if ((deadObjects_ > 64 && 2 * deadObjects_ > objects_.size()) || (deadComponents_ > 64 && 2 * deadComponents_ > components_.size()) ||
      (deadCalls_ > 64 && 2 * deadCalls_ > calls))
    Compact();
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
  ForEachLive(0);
  tweens_.Tick(time_.deltaTime, realDt);
  ForEachLive(1);

  fixedAccumulator_ += time_.deltaTime;
  const double step = time_.fixedDeltaTime;
  int steps = 0;
  const float frameDelta = time_.deltaTime;
  while (step > 0.0 && fixedAccumulator_ + 1e-7 >= step && steps < time_.maxFixedStepsPerFrame) {
    time_.inFixedStep = true;
    time_.deltaTime = time_.fixedDeltaTime;
    ForEachLive(2);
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
  ++iterating_;
  for (std::size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i]; c && c->live_) c->OnApplicationFocus(hasFocus);
  --iterating_;
}

void World::SendApplicationPause(bool paused) {
  ++iterating_;
  for (std::size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i]; c && c->live_) c->OnApplicationPause(paused);
  --iterating_;
}

void World::SendApplicationQuit() {
  ++iterating_;
  for (std::size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i]; c && c->live_) c->OnApplicationQuit();
  --iterating_;
}

}  // namespace tb
