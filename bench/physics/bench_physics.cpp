// Cost of the physics wrapper on one core: one fixed step with a store's worth of boxes at rest,
// the same with some of them moving, and a frame's worth of short masked rays.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace {

using namespace tb;

constexpr float kStep = 0.02f;

// A floor with `resting` boxes in a grid, and `moving` boxes that keep bouncing inside a walled
// pen (no friction, full bounce), so they never settle.
struct Scene {
  std::unique_ptr<World> world;
  PhysicsSystem* physics = nullptr;
  int boxLayer = 0, otherLayer = 0;

  Scene(int resting, int moving) : world(std::make_unique<World>(1)) {
    physics = world->AddSystem<PhysicsSystem>(*world);
    boxLayer = world->layers().NameToLayer(LayerNames::Box);
    otherLayer = world->layers().NameToLayer(LayerNames::Furniture);
    GameObject* floor = world->CreateObject("Floor");
    floor->transform.localPosition = Vec3(0.f, -0.5f, 0.f);
    floor->AddComponent<BoxCollider>(Vec3(80.f, 1.f, 80.f))->SetFriction(0.f);
    for (int i = 0; i < resting; ++i) {
      GameObject* box = world->CreateObject("Box");
      box->transform.localPosition = Vec3(-15.f + float(i % 20) * 0.8f, 0.2f, -15.f + float(i / 20) * 0.8f);
      box->AddComponent<Rigidbody>();
      box->AddComponent<BoxCollider>(Vec3(0.4f));
      box->SetLayer((i % 20 + i / 20) % 2 ? boxLayer : otherLayer);  // a checkerboard
    }
    // The pen: 8 x 8 m, away from the grid.
    const Vec3 pen(20.f, 0.f, 0.f);
    const float half = 4.f;
    for (int side = 0; side < 4; ++side) {
      GameObject* wall = world->CreateObject("Wall");
      const bool alongX = side < 2;
      const float sign = side % 2 ? 1.f : -1.f;
      wall->transform.localPosition = pen + (alongX ? Vec3(0.f, 1.f, sign * half) : Vec3(sign * half, 1.f, 0.f));
      auto* c = wall->AddComponent<BoxCollider>(alongX ? Vec3(2.f * half, 2.f, 0.2f) : Vec3(0.2f, 2.f, 2.f * half));
      c->SetBounciness(1.f);
      c->SetFriction(0.f);
    }
    for (int i = 0; i < moving; ++i) {
      GameObject* box = world->CreateObject("Mover");
      box->transform.localPosition = pen + Vec3(-3.f + float(i % 6) * 1.2f, 0.2f, -3.f + float(i / 6) * 1.2f);
      auto* rb = box->AddComponent<Rigidbody>();
      rb->SetAngularDrag(0.f);
      rb->SetRotationLocks(true, false, true);  // they slide and spin, never roll over
      rb->SetVelocity(Vec3(float(i % 5) - 2.f + 0.5f, 0.f, float(i % 3) - 1.f + 0.3f) * 2.f);
      auto* c = box->AddComponent<BoxCollider>(Vec3(0.4f));
      c->SetBounciness(1.f);
      c->SetFriction(0.f);
    }
    world->Start();
    for (int i = 0; i < 400; ++i) physics->FixedStep(*world, kStep);  // let the grid fall asleep
  }
};

void BM_StepAllResting(benchmark::State& state) {
  Scene scene(300, 0);
  for (auto _ : state) scene.physics->FixedStep(*scene.world, kStep);
  state.counters["awake"] = scene.physics->AwakeBodyCount();
}
BENCHMARK(BM_StepAllResting)->Unit(benchmark::kMillisecond);

void BM_StepThirtyMoving(benchmark::State& state) {
  Scene scene(int(state.range(0)), 30);
  for (auto _ : state) scene.physics->FixedStep(*scene.world, kStep);
  state.counters["awake"] = scene.physics->AwakeBodyCount();
}
BENCHMARK(BM_StepThirtyMoving)->Arg(0)->Arg(270)->Unit(benchmark::kMillisecond);

void BM_HundredMaskedRays(benchmark::State& state) {
  Scene scene(300, 0);
  const LayerMask mask = Layers::Bit(scene.boxLayer);
  // Short rays (3 m, the reach of the player's aim) across the grid.
  std::vector<std::pair<Vec3, Vec3>> rays;
  for (int i = 0; i < 100; ++i) {
    const Vec3 origin(-15.f + float(i % 10) * 1.5f, 1.6f, -15.f + float(i / 10) * 1.1f);
    rays.emplace_back(origin, glm::normalize(Vec3(0.3f * float(i % 3 - 1), -1.f, 0.8f)));
  }
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (const auto& [o, d] : rays) hits += scene.physics->Raycast(o, d, 3.f, mask, QueryTriggers::Ignore) ? 1 : 0;
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = hits;
}
BENCHMARK(BM_HundredMaskedRays)->Unit(benchmark::kMillisecond);

}  // namespace
