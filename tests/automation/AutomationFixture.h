// A small store for the automation tests: a walkable floor with a wall across it (so a walk has a
// corner to turn), physics, input, navigation, an optional script runner, and the player's body.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "automation/AutomationScript.h"
#include "content/game/GameAssembly.h"
#include "core/SaveController.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/navigation/NavMeshSurfaceSource.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/save/SaveStore.h"
#include "platform/save/save_test_support.h"
#include "platform/script/ScriptSystem.h"
#include "player/PlayerController.h"

namespace tb::test {

inline constexpr float kFrame = 1.f / 60.f;

// The wall runs along x from -6 to +2 at z = -4 (0.3 m thick, 2 m high): walking from the origin
// to z = -8 means going round its open end at x > 2.
inline constexpr float kWallMinX = -6.f, kWallMaxX = 2.f, kWallZ = -4.f, kWallHalfThickness = 0.15f;

class AutomationWorld : public ::testing::Test {
 protected:
  explicit AutomationWorld(bool withScript = true) {
    if (withScript) {
      script = world.AddSystem<ScriptSystem>();
      script->SetOutput(&out);
      script->SetErrorOutput(&err);
      world.AddSystem<AutomationScript>();
    }
    EngineOptions engine;
    engine.pumpEvents = false;
    engine.services = false;
    engine.audio = false;
    engine.render = false;
    engine.ui = false;
    const EngineSystems systems = AddEngineSystems(world, engine);
    input = systems.input;
    nav = systems.navigation;
    game = world.CreateObject("[Game]");
    save = game->AddComponent<SaveController>(store);
    save->Tutorial.Step = 13;

    GameObject* floor = world.CreateObject("Floor");
    floor->SetLayer(world.layers().NameToLayer(LayerNames::Floor));
    floor->transform.localPosition = Vec3(0.f, -0.5f, 0.f);
    floor->AddComponent<BoxCollider>(Vec3(20.f, 1.f, 20.f));
    floor->AddComponent<NavMeshSurfaceSource>(Vec3(0.f), Vec3(20.f, 1.f, 20.f), true);

    GameObject* wall = world.CreateObject("Wall");
    wall->transform.localPosition = Vec3((kWallMinX + kWallMaxX) * 0.5f, 1.f, kWallZ);
    const Vec3 size(kWallMaxX - kWallMinX, 2.f, kWallHalfThickness * 2.f);
    wall->AddComponent<BoxCollider>(size);
    wall->AddComponent<NavMeshSurfaceSource>(Vec3(0.f), size, false);

    GameObject* goal = world.CreateObject("BehindTheWall");
    goal->transform.localPosition = Vec3(-3.f, 0.f, -8.f);

    player = world.CreateObject("Player");
    player->SetLayer(world.layers().NameToLayer(LayerNames::Player));
    auto* body = player->AddComponent<Rigidbody>(70.f);
    body->SetFreezeRotation(true);
    player->AddComponent<CapsuleCollider>(0.3f, 1.8f, Vec3(0.f, 0.9f, 0.f));
    GameObject* camera = world.CreateObject("Main Camera", &player->transform);
    camera->transform.localPosition = Vec3(0.f, 1.6f, 0.f);
    camera->AddComponent<Camera>();
    controller = player->AddComponent<PlayerController>();
  }

  void Start() {
    world.Start();
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  Vec3 Feet() const { return player->transform.Position(); }
  static float Flat(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

  // Runs a script to its end (or `maxSeconds` of game time), noting whether the body ever stood
  // inside the wall.
  void RunScript(const std::string& text, float maxSeconds = 60.f) {
    script->SetQuitAtEnd(false);
    script->LoadText(text, "test");
    for (int i = 0; i < int(maxSeconds * 60.f) && !script->Finished(); ++i) {
      world.Step(kFrame);
      const Vec3 p = Feet();
      if (p.x > kWallMinX - 0.3f && p.x < kWallMaxX + 0.3f && std::fabs(p.z - kWallZ) < kWallHalfThickness + 0.25f)
        throughWall = true;
    }
  }

  testing_support::TempDir dir;
  SaveStore store{dir.path()};
  World world{1};
  ScriptSystem* script = nullptr;
  InputSystem* input = nullptr;
  NavigationSystem* nav = nullptr;
  GameObject* game = nullptr;
  SaveController* save = nullptr;
  GameObject* player = nullptr;
  PlayerController* controller = nullptr;
  std::ostringstream out, err;
  bool throughWall = false;
};

}  // namespace tb::test
