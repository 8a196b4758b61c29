// Small worlds for the player's tests: physics, input, the player's body with its camera, the
// interaction and hold controllers, and fixture interactables of every shape (tap or hold,
// animatable or not, with or without a longer interaction).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/game/GameAssembly.h"
#include "core/SaveController.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/save/SaveStore.h"
#include "platform/save/save_test_support.h"
#include "player/HoldController.h"
#include "interaction/Interaction.h"
#include "player/InteractionController.h"
#include "player/PlayerController.h"

namespace tb::test {

inline constexpr float kFrame = 1.f / 60.f;
inline constexpr float kEyeHeight = 1.6f;

// A usable object that counts what the controller does with it.
class FakeInteractable : public Component, public IInteractable {
 public:
  InteractionType type = InteractionType::Radio;
  bool hold = false;
  bool longer = false;  // Interact() starts a longer interaction
  std::string text = "Tap to test";
  int starts = 0, stops = 0, interacts = 0;
  bool highlighted = false;

  InteractionType GetInteractionType() const override { return type; }
  void StartInteraction() override {
    ++starts;
    highlighted = true;
  }
  void StopInteraction() override {
    ++stops;
    highlighted = false;
  }
  bool Interact() override {
    ++interacts;
    return longer;
  }
  std::string GetInteractionText() const override { return text; }
  bool HoldToInteract() const override { return hold; }
  bool IsAnimatable() const override { return false; }
};

class FakeAnimatable : public FakeInteractable, public IAnimatable {
 public:
  bool open = false;
  int opens = 0, closes = 0;
  bool IsAnimatable() const override { return true; }
  bool IsOpen() const override { return open; }
  void OpenAnimation() override {
    ++opens;
    open = true;
  }
  void CloseAnimation() override {
    ++closes;
    open = false;
  }
};

// A longer interaction of a chosen kind that keeps any object of that kind.
class FakeInteraction : public Interaction {
 public:
  explicit FakeInteraction(InteractionType type) : type(type) {}
  InteractionType type;
  IInteractable* object = nullptr;
  int objectsSet = 0;
  InteractionType GetInteractionType() const override { return type; }
  IInteractable* GetInteractionObject() const override { return object; }
  void SetInteractionObject(IInteractable* i) override {
    ++objectsSet;
    object = i && i->GetInteractionType() == type ? i : nullptr;
  }
  void End() { InteractionController::Instance->InteractionEnd(this); }
};

class PlayerWorld : public ::testing::Test {
 protected:
  PlayerWorld() {
    EngineOptions engine;
    engine.pumpEvents = false;
    engine.services = false;
    engine.navigation = false;
    engine.audio = false;
    engine.render = false;
    engine.ui = false;
    const EngineSystems systems = AddEngineSystems(world, engine);
    input = systems.input;
    physics = systems.physics;
    game = world.CreateObject("[Game]");
    save = game->AddComponent<SaveController>(store);
    save->Tutorial.Step = 13;  // the tutorial is over unless a test says otherwise
  }

  // The player at `position` (feet) facing -Z, with the camera at eye height and a holder in
  // front of it. Interactions are added to the player's object before the controller starts.
  void MakePlayer(Vec3 position = Vec3(0.f), std::vector<InteractionType> interactions = {}) {
    player = world.CreateObject("Player");
    player->SetLayer(world.layers().NameToLayer(LayerNames::Player));
    player->transform.localPosition = position;
    body = player->AddComponent<Rigidbody>(70.f);
    body->SetFreezeRotation(true);
    player->AddComponent<CapsuleCollider>(0.3f, 1.8f, Vec3(0.f, 0.9f, 0.f));
    camera = world.CreateObject("Main Camera", &player->transform);
    camera->transform.localPosition = Vec3(0.f, kEyeHeight, 0.f);
    camera->AddComponent<Camera>();
    holder = world.CreateObject("Holder", &camera->transform);
    holder->transform.localPosition = Vec3(0.f, -0.35f, -0.7f);
    controller = player->AddComponent<PlayerController>();
    interaction = player->AddComponent<InteractionController>();
    interaction->mainCameraTransform = &camera->transform;
    for (InteractionType t : interactions) fakeInteractions.push_back(player->AddComponent<FakeInteraction>(t));
    hold = player->AddComponent<HoldController>();
    hold->holderTransform = &holder->transform;
  }

  void Start() {
    world.Start();
    Frames(1);
  }

  // A static slab whose top is at height `top`.
  GameObject* Floor(float top = 0.f, float extent = 30.f) {
    GameObject* go = world.CreateObject("Floor");
    go->SetLayer(world.layers().NameToLayer(LayerNames::Floor));
    go->transform.localPosition = Vec3(0.f, top - 0.5f, 0.f);
    go->AddComponent<BoxCollider>(Vec3(extent, 1.f, extent));
    return go;
  }

  GameObject* Block(const std::string& name, Vec3 position, Vec3 size, std::string_view layer) {
    GameObject* go = world.CreateObject(name);
    go->SetLayer(world.layers().NameToLayer(layer));
    go->transform.localPosition = position;
    go->AddComponent<BoxCollider>(size);
    return go;
  }

  // A usable object: a 0.4 m cube on the Interactable layer.
  template <class T = FakeInteractable>
  T* Target(const std::string& name, Vec3 position, InteractionType type = InteractionType::Radio, bool holdToUse = false) {
    GameObject* go = Block(name, position, Vec3(0.4f), LayerNames::Interactable);
    T* t = go->AddComponent<T>();
    t->type = type;
    t->hold = holdToUse;
    return t;
  }

  // Turns the view at once (degrees: positive yaw turns left, positive pitch looks up).
  void Face(float yaw, float pitch = 0.f) {
    controller->SetPositionAndRotation(player->transform.Position(), {pitch, yaw, 0.f});
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  void Seconds(float s) { Frames(int(s * 60.f + 0.5f)); }

  Vec2 ScreenCenter() const { return input->ScreenSize() * 0.5f; }

  testing_support::TempDir dir;
  SaveStore store{dir.path()};
  World world{1};
  InputSystem* input = nullptr;
  PhysicsSystem* physics = nullptr;
  GameObject* game = nullptr;
  SaveController* save = nullptr;
  GameObject* player = nullptr;
  GameObject* camera = nullptr;
  GameObject* holder = nullptr;
  Rigidbody* body = nullptr;
  PlayerController* controller = nullptr;
  InteractionController* interaction = nullptr;
  HoldController* hold = nullptr;
  std::vector<FakeInteraction*> fakeInteractions;
};

}  // namespace tb::test
