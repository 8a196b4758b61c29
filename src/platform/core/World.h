// World: owns every object and runs the game's loop.
//
// Start-up: objects and components are created in the order the scene builder makes them (each
// component's Awake runs as it is added), then Start() runs every pending Start, then Step() runs
// frames. One frame:
//   systems' FrameBegin (input, widgets' new frame) -> pending Starts -> Update -> tweens and
//   delayed calls -> LateUpdate -> fixed steps (FixedUpdate, then systems' FixedStep: physics and
//   its contact callbacks) on a 50 Hz accumulator of scaled time -> systems' FrameEnd (render,
//   widgets) -> objects destroyed during the frame are removed.
// A world driven with a fixed frame time and seed is deterministic. Only one World exists at a time.
#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Tween.h"

namespace tb {

// An engine service driven by the world's loop (input, physics, rendering, widgets, audio).
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual void FrameBegin(World&) {}
  // One physics step of `dt` seconds, after the components' FixedUpdate.
  virtual void FixedStep(World&, float dt) {}
  virtual void FrameEnd(World&) {}
  // Called when an object is about to be destroyed (after its components' OnDestroy).
  virtual void ObjectDestroyed(GameObject&) {}
};

class World {
 public:
  explicit World(std::uint64_t seed = 1);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world that exists now, or nullptr.
  static World* Current() { return current_; }

  // Objects.
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  // Destroyed at the end of the frame (at once outside a frame), with its children.
  void Destroy(GameObject* object);
  // Destroyed at once, unless an activation is running (a SetActive calling OnEnable/OnDisable):
  // then as soon as it has finished, so no object is freed while its own callbacks run.
  void DestroyImmediate(GameObject* object);
  // First object with this name anywhere in the world (active or not), or nullptr.
  GameObject* Find(std::string_view name) const;
  std::vector<GameObject*> FindWithTag(std::string_view tag) const;
  // Every live component of type T on active objects, in creation order.
  template <class T>
  std::vector<T*> FindAll() const {
    std::vector<T*> out;
    for (Component* c : components_)
      if (c && !c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c); t && c->IsActiveAndEnabled()) out.push_back(t);
    return out;
  }
  std::size_t ObjectCount() const { return objects_.size() - deadObjects_; }

  // Systems, owned by the world and called in the order added.
  template <class T, class... Args>
  T* AddSystem(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    systems_.push_back(std::move(owned));
    systemsByType_[typeid(T)] = raw;
    return raw;
  }
  template <class T>
  T* GetSystem() const {
    auto it = systemsByType_.find(typeid(T));
    return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // The loop.
  void Start();                  // runs every pending Start (the start step)
  void Step(float realDeltaSeconds);
  void SendApplicationFocus(bool hasFocus);
  void SendApplicationPause(bool paused);
  void SendApplicationQuit();
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  TweenScheduler& tweens() { return tweens_; }
  ObjectPool& pool() { return *pool_; }
  Random& random() { return random_; }
  Layers& layers() { return layers_; }
  const Layers& layers() const { return layers_; }

  // Raised when an object's layer changes (physics refilters it).
  Event<GameObject&> OnLayerChanged;

 private:
  friend class GameObject;
  friend class Component;

  void Register(Component* c);
  void ComponentBecameLive(Component* c);
  void RunPendingStarts();
  void FlushDestroyed();
  void DestroyNow(GameObject* object);
  void QueueDestroy(GameObject* object);
  GameObject* PopQueuedDestroy();
  void AddPendingStart(Component* c, bool due = true);
  void Compact();
  // Calls one of Update (0), LateUpdate (1), FixedUpdate (2) on every live, started component that
  // has one, in creation order.
  void ForEachLive(int kind);
  // The component became live and started, stopped being live, or put a callback to rest or woke it.
  void MarkCallable(Component* c);
  void BeginActivation() { ++activating_; }
  void EndActivation();

  static inline World* current_ = nullptr;

  Time time_;
  TweenScheduler tweens_;
  Random random_;
  Layers layers_;
  std::unique_ptr<ObjectPool> pool_;
  // Destroying an object only clears its entries (each knows its slot); the gaps are closed in one
  // pass at the end of the frame, or outside a frame once they outnumber the rest.
  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; a destroyed one leaves null
  std::size_t deadObjects_ = 0;
  std::vector<Component*> components_;  // creation order; a destroyed one leaves null
  std::size_t deadComponents_ = 0;
  // Per callback, the components that may have it (creation order; found empty or destroyed
  // leaves null), so a frame only visits the components with something to do.
  std::vector<Component*> calls_[3];
  // Beside each entry: 1 while its component is live and started, so a frame walks one byte for
  // each component on an inactive object (a pooled one) instead of reading the component itself.
  std::vector<unsigned char> callable_[3];
  std::size_t deadCalls_ = 0;
  // Live components not started yet (one that is not live joins when it becomes live).
  std::vector<Component*> pendingStart_;
  std::vector<Component*> startBatch_;  // the pending starts being run now
  bool startingNow_ = false;
  bool startsDue_ = false;  // a component was registered, or one waiting to start became live
  std::vector<GameObject*> pendingDestroy_;
  std::vector<std::unique_ptr<WorldSystem>> systems_;
  std::unordered_map<std::type_index, WorldSystem*> systemsByType_;
  double fixedAccumulator_ = 0.0;
  bool inFrame_ = false;
  int activating_ = 0;  // depth of SetActive / SetEnabled calls running callbacks
  int iterating_ = 0;   // application messages going round the components (no compacting)
  bool quitRequested_ = false;
  bool tearingDown_ = false;
};

}  // namespace tb
