// Small physics worlds for the tests: a world with physics, a floor, boxes, and a component that
// records the callbacks it receives (and can act inside them).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace tb::test {

inline constexpr float kFrame = 1.f / 60.f;

// Logs "enter:<other>", "exit:<other>" and "hit:<other>"; runs `action` inside each callback.
struct Recorder : Component {
  std::vector<std::string> log;
  std::vector<Collision> collisions;
  std::function<void(Recorder&)> action;

  void OnTriggerEnter(Collider& other) override { Note("enter:" + other.gameObject().name); }
  void OnTriggerExit(Collider& other) override { Note("exit:" + other.gameObject().name); }
  void OnCollisionEnter(const Collision& c) override {
    collisions.push_back(c);
    Note("hit:" + c.gameObject->name);
  }
  int Count(const std::string& entry) const { return int(std::count(log.begin(), log.end(), entry)); }

 private:
  void Note(std::string entry) {
    log.push_back(std::move(entry));
    if (action) action(*this);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  World world{7};
  PhysicsSystem* physics = world.AddSystem<PhysicsSystem>(world);

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  void Seconds(float s) { Frames(int(s * 60.f + 0.5f)); }

  int Layer(std::string_view name) { return world.layers().Define(name); }
  LayerMask Mask(std::string_view name) { return Layers::Bit(Layer(name)); }

  // A static slab whose top face is at height `top`.
  GameObject* Floor(float top = 0.f, float extent = 20.f) {
    GameObject* go = world.CreateObject("Floor");
    go->transform.localPosition = Vec3(0.f, top - 0.5f, 0.f);
    go->AddComponent<BoxCollider>(Vec3(extent, 1.f, extent));
    return go;
  }
  // A static box (no body).
  GameObject* Wall(const std::string& name, const Vec3& pos, const Vec3& size) {
    GameObject* go = world.CreateObject(name);
    go->transform.localPosition = pos;
    go->AddComponent<BoxCollider>(size);
    return go;
  }
  // A dynamic (or kinematic) cube with its centre at `pos`.
  GameObject* Box(const std::string& name, const Vec3& pos, float size = 0.4f, bool kinematic = false) {
    GameObject* go = world.CreateObject(name);
    go->transform.localPosition = pos;
    go->AddComponent<Rigidbody>(1.f, kinematic);
    go->AddComponent<BoxCollider>(Vec3(size));
    return go;
  }
  static Rigidbody& Body(GameObject* go) { return *go->GetComponent<Rigidbody>(); }
  static float TiltDegrees(const Quat& q) {
    const Vec3 up = q * Vec3(0.f, 1.f, 0.f);
    return glm::degrees(std::acos(std::clamp(up.y, -1.f, 1.f)));
  }
};

}  // namespace tb::test
