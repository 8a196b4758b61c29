// Component: a piece of behaviour attached to a GameObject.
//
// Lifecycle, driven by the World:
//   Awake        once, when added to an object that is active (or at its first activation)
//   OnEnable     whenever it becomes active and enabled (after Awake)
//   Start        once, before its first Update (the world's start step for the scene's objects)
//   Update, LateUpdate   every frame; FixedUpdate every physics step
//   OnDisable    whenever it stops being active and enabled
//   OnDestroy    once, when its object is destroyed
// Physics contacts arrive after each physics step; focus, pause and quit come from the application.
#pragma once

#include <cstddef>

namespace tb {

class GameObject;
class Transform;
class World;
class Collider;     // defined by the physics module
struct Collision;   // defined by the physics module

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  World& world() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  bool IsActiveAndEnabled() const;
  bool started() const { return started_; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The empty ones tell the world the component has none, so it is not called for it again.
  virtual void Update() { calls_ &= ~1u; }
  virtual void LateUpdate() { calls_ &= ~2u; }
  virtual void FixedUpdate() { calls_ &= ~4u; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  virtual void OnCollisionEnter(const Collision& collision) {}
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}

  virtual void OnApplicationFocus(bool hasFocus) {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationQuit() {}

 protected:
  // The per-frame callbacks, as bits.
  static constexpr unsigned kUpdateCall = 1u, kLateUpdateCall = 2u, kFixedUpdateCall = 4u;
  // Puts callbacks to rest (or wakes them): a resting one is not called, and keeps its place in
  // the order for when it wakes. For a component that has nothing to do until something it
  // hears of happens (an animation that plays nothing until told to play).
  void RestCallbacks(unsigned calls, bool resting);

 private:
  // Called once the component is fully built and attached, before its Awake: the first moment its
  // complete type may be used through `this`.
  virtual void OnAttached() {}

  friend class GameObject;
  friend class World;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;        // OnEnable has run and OnDisable has not
  bool destroyed_ = false;
  // The world's bookkeeping: where the component sits in its lists, so removal is O(1).
  std::size_t worldSlot_ = 0;  // in World::components_
  long startSlot_ = -1;        // in the pending starts (>= 0) or the batch running (<= -2); -1 none
  unsigned calls_ = 7;         // Update, LateUpdate, FixedUpdate bits: cleared when found empty
  unsigned resting_ = 0;       // the same bits: put to rest by the component itself
  std::size_t callSlot_[3] = {0, 0, 0};  // in the world's list per callback
};

// A component with one instance, reachable through T::Instance while it exists (from the moment it
// is added to its object until it is destroyed; the last one added wins). `Base` is the component
// class T builds on (a Screen, an Interaction), Component unless said otherwise:
//   class CheckoutManager : public SingletonComponent<CheckoutManager> { ... };
//   class FaderUI : public SingletonComponent<FaderUI, Screen> { ... };
//
// While this base is being built or torn down the object is not yet (or no longer) a T, so `this`
// is turned into a T* only once it is attached, and the destructor compares base addresses.
template <class T, class Base = Component>
class SingletonComponent : public Base {
 public:
  static inline T* Instance = nullptr;

 protected:
  SingletonComponent() = default;
  ~SingletonComponent() override {
    if (owner_ != this) return;
    if (Instance == ownInstance_) Instance = nullptr;
    owner_ = nullptr;
    ownInstance_ = nullptr;
  }

 private:
  void OnAttached() override {
    Instance = static_cast<T*>(this);
    owner_ = this;
    ownInstance_ = Instance;
  }
  static inline const SingletonComponent* owner_ = nullptr;  // the one that set Instance last
  static inline T* ownInstance_ = nullptr;                    // what it set Instance to
};

}  // namespace tb
