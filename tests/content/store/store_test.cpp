// The store scene: the tagged floor, every named point, the section parts, and a walker who can
// reach every place the game sends walkers to, from the street and back out.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "content/models/ContentFixture.h"
#include "content/store/SlidingDoor.h"
#include "content/store/StoreLayout.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Light.h"

namespace tb::test {
namespace {

constexpr float kFrame = 1.f / 60.f;

// A headless world with physics and navigation and the whole store built in it.
struct StoreWorld {
  World world{3};
  PhysicsSystem* physics = world.AddSystem<PhysicsSystem>(world);
  NavigationSystem* navigation = world.AddSystem<NavigationSystem>();
  ModelLibrary models{ShippedSpecs()};
  StoreLayout store;
  StoreWorld() {
    StoreContent content{&models, &ShippedCatalogue()};
    store = BuildStore(world, content);
    world.Start();
    world.Step(kFrame);
  }
};

bool Near(const Vec3& a, const Vec3& b, float d) { return glm::length(Vec3(a.x, 0.f, a.z) - Vec3(b.x, 0.f, b.z)) <= d; }

TEST(StoreLayoutTest, TheFloorIsTaggedAndEveryPointExistsOnce) {
  StoreWorld w;
  const StoreLayout& s = w.store;
  ASSERT_TRUE(s.floor);
  GameObject* floor = w.world.Find("Floor");
  ASSERT_EQ(floor, s.floor);
  const int floorLayer = w.world.layers().NameToLayer(LayerNames::Floor);
  for (GameObject* f : s.floors) {
    EXPECT_TRUE(f->CompareTag("Floor")) << f->name;
    EXPECT_EQ(f->layer(), floorLayer) << f->name;
    EXPECT_NE(f->GetComponent<Collider>(), nullptr) << f->name;
  }
  // Every named point: found, and the only object of its name.
  std::map<std::string, int> count;
  for (const std::string& n : StorePointNames()) count[n] = 0;
  std::function<void(Transform&)> walk = [&](Transform& t) {
    if (auto it = count.find(t.gameObject().name); it != count.end()) ++it->second;
    for (Transform* c : t.Children()) walk(*c);
  };
  walk(s.root->transform);
  for (const auto& [name, n] : count) EXPECT_EQ(n, 1) << name;

  EXPECT_EQ(s.entryPoints.size(), 4u);
  EXPECT_EQ(s.restockerSpawnPoints.size(), 8u);
  ASSERT_EQ(s.checkouts.size(), 2u);
  for (const CheckoutPoints& c : s.checkouts) {
    EXPECT_GE(c.queueSpots.size(), 3u);
    ASSERT_TRUE(c.leave && c.viewCamera && c.counter.surface && c.counter.cashDrawer && c.counter.changePoint);
    EXPECT_FALSE(c.viewCamera->activeSelf()) << "the serving view waits until it is used";
  }
  for (Transform* t : {s.deliveryPoint, s.doorPoint, s.exitPoint, s.boxThrowSpot, s.giftSpot, s.playerStart,
                       s.tutorial.boxSpawn, s.tutorial.display, s.tutorial.bin, s.tutorial.storeSign, s.tutorial.checkout,
                       s.tutorial.computer, s.computer.leave})
    ASSERT_NE(t, nullptr);
  ASSERT_TRUE(s.computer.viewCamera && s.priceCamera && s.radio && s.newspaper.object && s.storeSign.object &&
              s.trashBin.object && s.door && s.sun && s.skyMaterial);
  for (const TexturePtr& t : {s.sky.night.texture, s.sky.day.texture, s.sky.sunset.texture, s.sky.sunrise.texture})
    ASSERT_TRUE(t);
  EXPECT_NE(s.sky.day.texture, s.sky.night.texture);
  ASSERT_FALSE(s.lamps.empty());
  for (GameObject* lamp : s.lamps) EXPECT_NE(lamp->GetComponent<Light>(), nullptr) << lamp->name;
}

TEST(StoreLayoutTest, PointsAreWhereTheGameNeedsThem) {
  StoreWorld w;
  const StoreLayout& s = w.store;
  const Bounds hall = BaseHallArea();
  auto inside = [&](const Vec3& p) { return p.x > hall.min.x && p.x < hall.max.x && p.z > hall.min.z && p.z < hall.max.z; };
  // Outside: where customers come from, wait at the door and leave to.
  for (Transform* t : s.entryPoints) EXPECT_GT(t->Position().z, 1.f) << t->gameObject().name;
  EXPECT_GT(s.doorPoint->Position().z, 0.3f);
  EXPECT_LT(s.doorPoint->Position().z, 2.f);
  EXPECT_GT(s.exitPoint->Position().z, 1.f);
  // Inside the hall.
  for (Transform* t : {s.deliveryPoint, s.boxThrowSpot, s.giftSpot, s.playerStart, s.tutorial.boxSpawn, s.computer.leave})
    EXPECT_TRUE(inside(t->Position())) << t->gameObject().name;
  for (Transform* t : s.restockerSpawnPoints) EXPECT_TRUE(inside(t->Position())) << t->gameObject().name;
  // Boxes and gifts drop onto the floor from just above it.
  for (Transform* t : {s.deliveryPoint, s.giftSpot, s.tutorial.boxSpawn}) {
    const auto hit = w.physics->Raycast(t->Position(), -Axis::Up, 2.f);
    ASSERT_TRUE(hit) << t->gameObject().name;
    EXPECT_TRUE(hit->collider->gameObject().CompareTag("Floor")) << t->gameObject().name;
    EXPECT_LT(hit->distance, 0.5f);
  }
  // The tutorial's markers float above what they point at.
  const std::pair<Transform*, GameObject*> marks[] = {{s.tutorial.display, s.defaultDisplays.front().object},
                                                      {s.tutorial.bin, s.trashBin.object},
                                                      {s.tutorial.storeSign, s.storeSign.object},
                                                      {s.tutorial.checkout, s.checkouts.front().object},
                                                      {s.tutorial.computer, s.computer.object}};
  for (const auto& [mark, target] : marks) {
    EXPECT_TRUE(Near(mark->Position(), target->transform.Position(), 0.6f)) << mark->gameObject().name;
    EXPECT_GT(mark->Position().y, 1.2f) << mark->gameObject().name;
  }
  // A new game starts with at least two shelves, a fridge and a freezer, each known to the catalogue.
  std::multiset<FurnitureType> kinds;
  for (const DisplayPlacement& d : s.defaultDisplays) {
    EXPECT_GE(d.furnitureID, 0) << d.model;
    EXPECT_TRUE(d.anchors.display) << d.model;
    EXPECT_TRUE(inside(d.object->transform.Position())) << d.model;
    kinds.insert(d.anchors.furnitureType);
  }
  EXPECT_GE(kinds.count(FurnitureType::Shelf), 2u);
  EXPECT_GE(kinds.count(FurnitureType::Fridge), 1u);
  EXPECT_GE(kinds.count(FurnitureType::Freezer), 1u);
  for (const FurniturePlacement& f : s.defaultFurniture) EXPECT_GE(f.furnitureID, 0) << f.model;
  // The sign shows "CLOSED" into the store (the player is inside when the day starts).
  const Vec3 closedFacing = s.storeSign.sign.board->Find("Closed")->gameObject().transform.Forward() * -1.f;
  EXPECT_LT(glm::dot(closedFacing, Vec3(0.f, 0.f, 1.f)), -0.9f) << "faces -z, the inside";
}

// Walks an agent to `to`; true when it got there (within `reach`) on a complete path.
bool WalkTo(StoreWorld& w, NavMeshAgent& agent, const Vec3& to, float reach, std::string& why) {
  if (!agent.SetDestination(to)) {
    why = "no surface near the point";
    return false;
  }
  for (int frame = 0; frame < 60 * 60; ++frame) {
    w.world.Step(kFrame);
    if (agent.pathPending()) continue;
    if (agent.pathStatus() != NavMeshPathStatus::Complete) {
      why = "the path is not complete";
      return false;
    }
    if (agent.remainingDistance() < 0.2f && Near(agent.transform().Position(), to, reach)) return true;
  }
  why = "did not arrive within a minute; stopped at " + Str(agent.transform().Position());
  return false;
}

TEST(StoreNavigationTest, AWalkerReachesEveryPlaceTheGameSendsWalkersTo) {
  StoreWorld w;
  const StoreLayout& s = w.store;
  ASSERT_TRUE(w.navigation->Build());
  GameObject* walker = w.world.CreateObject("Walker");
  walker->transform.localPosition = s.entryPoints.front()->Position();
  auto* agent = walker->AddComponent<NavMeshAgent>();
  agent->speed = 3.f;
  agent->acceleration = 20.f;
  w.world.Step(kFrame);
  ASSERT_TRUE(agent->isOnNavMesh());

  struct Stop {
    std::string name;
    Vec3 at;
    float reach;
  };
  std::vector<Stop> tour = {{"door", s.doorPoint->Position(), 0.4f}};
  for (const DisplayPlacement& d : s.defaultDisplays)
    tour.push_back({d.object->name + " purchase position", d.anchors.purchasePosition->Position(), 0.4f});
  for (const CheckoutPoints& c : s.checkouts)
    for (Transform* q : c.queueSpots) tour.push_back({q->gameObject().name, q->Position(), 0.4f});
  // The bin stands in the way of its own centre: walkers go up to it.
  tour.push_back({"trash bin", s.trashBin.object->transform.Position(), 0.9f});
  for (Transform* t : s.restockerSpawnPoints) tour.push_back({t->gameObject().name, t->Position(), 0.4f});
  tour.push_back({"box throw spot", s.boxThrowSpot->Position(), 0.4f});
  tour.push_back({"delivery point", s.deliveryPoint->Position(), 0.5f});
  for (Transform* t : s.entryPoints) tour.push_back({t->gameObject().name, t->Position(), 0.4f});
  tour.push_back({"exit", s.exitPoint->Position(), 0.4f});
  for (const Stop& stop : tour) {
    std::string why;
    EXPECT_TRUE(WalkTo(w, *agent, stop.at, stop.reach, why)) << stop.name << ": " << why;
  }
  // The displays are solid to walkers: nobody walks into the freezer.
  std::string why;
  const Vec3 freezer = s.defaultDisplays[3].object->transform.Position();
  ASSERT_EQ(s.defaultDisplays[3].model, "freezer");
  EXPECT_FALSE(WalkTo(w, *agent, freezer, 0.3f, why));
}

TEST(StoreNavigationTest, OpeningASectionOpensItsFloorAndMovesTheWalls) {
  StoreWorld w;
  const StoreLayout& s = w.store;
  ASSERT_EQ(s.sections.size(), ShippedCatalogue().sections.size());
  ASSERT_GE(s.sections.size(), 2u);
  for (const SectionParts& p : s.sections) {
    EXPECT_FALSE(p.disableObjectList.empty()) << p.name;
    EXPECT_FALSE(p.enableObjectList.empty()) << p.name;
    for (GameObject* go : p.enableObjectList) EXPECT_FALSE(go->activeSelf()) << p.name << " starts closed";
  }
  ASSERT_TRUE(w.navigation->Build());
  const Vec3 start = s.playerStart->Position();
  // Behind the back wall, in the first section's room, and in the far corner of the last one.
  const Vec3 backRoom(-3.5f, 0.f, -14.f), farCorner(9.f, 0.f, -18.f);
  auto reaches = [&](const Vec3& to) {
    const NavMeshPath p = w.navigation->CalculatePath(start, to);
    return p.status == NavMeshPathStatus::Complete && !p.corners.empty() && Near(p.corners.back(), to, 0.3f);
  };
  EXPECT_FALSE(reaches(backRoom));
  // The store as the game shows it with the second section bought: only its toggle is applied.
  const SectionParts& second = s.sections[1];
  for (GameObject* go : second.disableObjectList) go->SetActive(false);
  for (GameObject* go : second.enableObjectList) go->SetActive(true);
  w.world.Step(kFrame);
  w.navigation->Rebuild();
  EXPECT_TRUE(reaches(backRoom)) << "the first section's room belongs to the store once the second is bought";
  EXPECT_FALSE(reaches(farCorner)) << "later sections stay shut";
  // A wall encloses the grown store: nothing walks out of the back room into the open.
  EXPECT_FALSE(reaches({-3.5f, 0.f, -22.f}));
  // And the last section opens everything.
  for (GameObject* go : second.enableObjectList) go->SetActive(false);
  for (GameObject* go : s.sections.back().enableObjectList) go->SetActive(true);
  w.world.Step(kFrame);
  w.navigation->Rebuild();
  EXPECT_TRUE(reaches(farCorner));
}

TEST(StoreLayoutTest, TheDoorOpensForShoppersAndClosesBehindThem) {
  StoreWorld w;
  auto* door = w.store.door->GetComponent<SlidingDoor>();
  ASSERT_TRUE(door);
  auto run = [&](float seconds) {
    for (int i = 0; i < int(seconds * 60.f); ++i) w.world.Step(kFrame);
  };
  run(1.f);
  EXPECT_EQ(door->Openness(), 0.f) << "shut while nobody is near";
  // A shopper: a trigger capsule on the "Walker" layer, walking up to the door from outside.
  GameObject* shopper = w.world.CreateObject("Shopper");
  shopper->SetLayer(w.world.layers().NameToLayer(LayerNames::Walker));
  shopper->transform.localPosition = w.store.doorPoint->Position() + Vec3(0.f, 0.9f, 0.f);
  shopper->AddComponent<CapsuleCollider>(0.3f, 1.8f)->SetTrigger(true);
  run(1.5f);
  EXPECT_EQ(door->Openness(), 1.f);
  const Vec3 left = w.store.door->transform.Find("LeafLeft")->localPosition;
  EXPECT_LT(left.x, -1.f) << "the left leaf slid aside";
  shopper->transform.localPosition = w.store.exitPoint->Position() + Vec3(0.f, 0.9f, 0.f);
  run(0.5f);
  EXPECT_EQ(door->Openness(), 1.f) << "held open a moment";
  run(2.5f);
  EXPECT_EQ(door->Openness(), 0.f);
}

TEST(StoreLayoutTest, BuildingWithoutModelsOrCatalogueIsSafe) {
  World world;
  StoreContent none;
  const StoreLayout empty = BuildStore(world, none);
  EXPECT_EQ(empty.root, nullptr);
  ModelLibrary models;
  StoreContent noCatalogue{&models, nullptr};
  const StoreLayout s = BuildStore(world, noCatalogue);
  ASSERT_TRUE(s.root);
  EXPECT_TRUE(s.sections.empty());
  for (const DisplayPlacement& d : s.defaultDisplays) EXPECT_EQ(d.furnitureID, -1);
  EXPECT_FALSE(s.defaultDisplays.empty());
}

}  // namespace
}  // namespace tb::test
