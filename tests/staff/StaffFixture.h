// A small store for the staff's tests: the stock fixture's world (boxes, shelves, the bin, the
// player's hands) on a walkable floor, with the staff's managers and the services, and counters
// when a test asks for them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "checkout/Checkout.h"
#include "checkout/CheckoutManager.h"
#include "core/MoneyController.h"
#include "customers/CustomerController.h"
#include "customers/CustomerMessageGenerator.h"
#include "customers/NavmeshManager.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurfaceSource.h"
#include "platform/physics/Collider.h"
#include "stock/BoxInteraction.h"
#include "platform/navigation/NavigationSystem.h"
#include "staff/CashierGenerator.h"
#include "staff/Restocker.h"
#include "staff/RestockerGenerator.h"
#include "staff/RestockerManager.h"
#include "staff/Service.h"
#include "staff/ServiceController.h"
#include "stock/StockFixture.h"

namespace tb::stafftest {

using namespace stocktest;

struct StaffOptions {
  // Shelves standing in the store (each with two slots), by position.
  std::vector<Vec3> shelves{Vec3(4.f, 0.f, -4.f)};
  int counters = 0;
};

inline stocktest::GameOptions StockOptions(const StaffOptions& o) {
  stocktest::GameOptions g;
  g.defaultDisplays.clear();
  for (const Vec3& at : o.shelves) g.defaultDisplays.push_back({SHELF, at});
  return g;
}

struct StaffGame {
  testing_support::TempDir dir;
  SaveStore store{dir.path()};
  FixtureCatalogue catalogue;
  StockGame g;
  NavigationSystem* nav = nullptr;
  MoneyController* money = nullptr;
  CheckoutManager* checkouts = nullptr;
  RestockerManager* restockers = nullptr;
  ServiceController* services = nullptr;
  TrashBin* bin = nullptr;
  std::vector<Checkout*> counters;
  Transform* throwSpot = nullptr;

  explicit StaffGame(const StaffOptions& o = {}) : g(store, catalogue, StockOptions(o)) {
    World& world = g.world;
    nav = world.AddSystem<NavigationSystem>();
    GameObject* floor = g.AddFloor();
    floor->AddComponent<NavMeshSurfaceSource>(Vec3(0.f), Vec3(40.f, 1.f, 40.f));
    g.game->AddComponent<NavmeshManager>();
    money = MoneyController::Instance;
    bin = g.AddBin(Vec3(-4.f, 0.f, 2.f));
    for (int i = 0; i < o.counters; ++i) {
      GameObject* counter = world.CreateObject("Counter" + std::to_string(i));
      counter->transform.localPosition = Vec3(-4.f + 2.5f * float(i), 0.f, 5.f);
      counters.push_back(counter->AddComponent<Checkout>());
    }
    checkouts = g.game->AddComponent<CheckoutManager>(counters);
    g.game->AddComponent<CashierGenerator>();
    g.game->AddComponent<CustomerMessageGenerator>();
    // Only for its exit point, where fired staff walk.
    GameObject* exit = world.CreateObject("Exit");
    exit->transform.localPosition = Vec3(-8.f, 0.f, 8.f);
    g.game->AddComponent<CustomerController>()->exitPointTransform = &exit->transform;
    g.game->AddComponent<RestockerGenerator>();
    restockers = g.game->AddComponent<RestockerManager>();
    for (int i = 0; i < 8; ++i) {
      GameObject* p = world.CreateObject("Spawn" + std::to_string(i));
      p->transform.localPosition = Vec3(6.f, 0.f, 4.f - 0.8f * float(i));
      restockers->restockerTransformArray.push_back(&p->transform);
    }
    GameObject* spot = world.CreateObject("ThrowSpot");
    spot->transform.localPosition = Vec3(-6.f, 0.f, -6.f);
    throwSpot = &spot->transform;
    restockers->boxThrowSpotTransform = throwSpot;
    GameObject* shop = world.CreateObject("[Services]");
    shop->AddComponent<GarbageCollectionService>();
    shop->AddComponent<HireCashierService>();
    shop->AddComponent<HireRestockerService>();
    services = shop->AddComponent<ServiceController>();
  }

  void Start() { g.Start(); }
  void Seconds(float s) { g.Seconds(s); }
  void Frames(int n) { g.Frames(n); }
  bool RunUntil(const std::function<bool()>& done, float maxSeconds) {
    for (int i = 0; i < int(maxSeconds * 60.f); ++i) {
      if (done()) return true;
      g.Frames(1);
    }
    return done();
  }

  int Sounds(AudioName name) const {
    const AudioClip* clip = g.sound->Clip(name).get();
    int n = 0;
    for (const VoiceInfo& v : g.audio->Voices()) n += v.oneShot && v.clip == clip ? 1 : 0;
    return n;
  }
  std::string LastMessage() const { return g.messages.empty() ? std::string() : g.messages.back().message; }
  Color LastColor() const { return g.messages.empty() ? Color(0.f) : g.messages.back().color; }

  const ProductSO* Product(int id) const { return g.ids->GetProductFromID(id); }

  // Puts a staff figure right in front of the player (at the origin, looking along -z) and holds
  // it there, its body made solid (a template may bring its own collider; the bare figure's is a
  // trigger, which no throw check sees anyway).
  void StandInFrontOfThePlayer(Component& figure, NavMeshAgent& agent) {
    for (Collider* body : figure.gameObject().GetComponents<Collider>()) body->SetTrigger(false);
    agent.speed = 0.f;
    const Vec3 there(0.f, 0.f, -0.9f);
    if (agent.IsActiveAndEnabled())
      agent.Warp(there);
    else
      figure.transform().SetPosition(there);
    Frames(2);
  }
  // The player takes a box up and throws it past the (fired) figure in front: the figure is never
  // the target and never stops the throw.
  void ExpectAThrowPast(Component& figure, const IInteractable* asTarget) {
    g.Look(-10.f);
    Box* box = g.NewBox(Product(MILK), BoxSize::_20x20x10, Vec3(2.f, 0.2f, 0.f));
    g.PickUp(box);
    Frames(2);
    ASSERT_TRUE(figure.gameObject().activeInHierarchy());
    EXPECT_NE(g.interaction->GetInteractableObject(), asTarget);
    g.messages.clear();
    g.boxInteraction->ThrowBox();
    Frames(1);
    EXPECT_FALSE(g.hold->IsHolding()) << "the fired figure stopped the throw";
    EXPECT_TRUE(g.messages.empty() || g.messages.back().message != "Can't throw here!");
  }
  Restocker* Hire() {
    const std::size_t before = restockers->restockerList.size();
    restockers->SpawnNewRestocker();
    return restockers->restockerList.size() > before ? restockers->restockerList.back() : nullptr;
  }
};

}  // namespace tb::stafftest
