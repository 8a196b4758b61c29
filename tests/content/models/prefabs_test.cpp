// Pool templates: what the game's generators look for is on every object the pool makes.
#include <gtest/gtest.h>

#include "content/models/ContentFixture.h"
#include "content/models/ContentPrefabs.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"

namespace tb::test {
namespace {

// Spawns objects from the templates through the world's pool and checks the tags, layers,
// colliders and named children found on them. It runs as one sequence: load the catalogue, build
// the prefabs from it and the model library, link the products to their prefabs, then spawn
// products, boxes, furniture, money and walkers in turn. Children are looked up by name, so
// renaming one in a model builder breaks the lookup here.
TEST(ContentPrefabsTest, PooledObjectsCarryWhatTheGeneratorsNeed) {
  World world;
  ModelLibrary lib(ShippedSpecs());
  Catalogue cat;
  std::string error;
  ASSERT_TRUE(LoadCatalogue(CataloguePath(), cat, error)) << error;
  ContentPrefabs prefabs(lib, cat);
  // Must run before the loop below, which spawns through each entry's product pointer.
  prefabs.AssignProducts(cat);
  const Layers& layers = world.layers();
  for (const ProductSO& p : cat.products) {
    // Compares addresses: the catalogue entry has to point at the very template that a lookup by
    // ID returns, not at an equal copy.
    ASSERT_EQ(p.product, prefabs.Product(p.ID)) << p.productName;
    // Quat takes w first, so 1, 0, 0, 0 means no rotation.
    GameObject* unit = world.pool().Spawn(*p.product, Vec3(0.f), Quat(1.f, 0.f, 0.f, 0.f));
    ASSERT_TRUE(unit->GetComponent<MeshRenderer>());
    auto* c = unit->GetComponent<BoxCollider>();
    ASSERT_TRUE(c) << p.productName;
    EXPECT_FALSE(c->enabled()) << "off until a counter switches it on";
    EXPECT_TRUE(c->isTrigger());
    EXPECT_EQ(unit->layer(), layers.NameToLayer(LayerNames::Product));
    ASSERT_TRUE(unit->GetComponent<Outline>());
    EXPECT_FALSE(unit->GetComponent<Outline>()->enabled());
  }
  // An unknown ID gives null, so callers have to check before they spawn.
  EXPECT_EQ(prefabs.Product(-1), nullptr);
  for (int s = 0; s < EnumCount<BoxSize>(); ++s) {
    GameObject* box = world.pool().Spawn(*prefabs.Box(BoxSize(s)), Vec3(0.f), Quat(1.f, 0.f, 0.f, 0.f));
    EXPECT_TRUE(box->CompareTag("Box"));
    EXPECT_EQ(box->layer(), layers.NameToLayer(LayerNames::Box));
    // The collider must match the outer size in the specs, so a change to the box measures has to
    // reach both.
    EXPECT_EQ(box->GetComponent<BoxCollider>()->size(), lib.specs().Box(BoxSize(s)).outer);
    EXPECT_TRUE(box->transform.Find("ProductArea"));
  }
  for (const FurnitureSO& f : cat.furniture) {
    GameObject* piece = world.pool().Spawn(*prefabs.Furniture(f.ID), Vec3(0.f), Quat(1.f, 0.f, 0.f, 0.f));
    EXPECT_TRUE(piece->CompareTag("Furniture")) << f.furnitureName;
    EXPECT_EQ(piece->layer(), layers.NameToLayer(LayerNames::Furniture));
    EXPECT_FALSE(piece->GetComponents<BoxCollider>().empty());
    // Compares two booleans, so it fails both ways: a rug with an obstacle is as wrong as any
    // other piece without one.
    EXPECT_EQ(piece->GetComponent<NavMeshObstacle>() != nullptr, f.model != "rug") << f.furnitureName;
    if (f.holdsProducts) {
      Transform* slot = piece->transform.Find("Slot0");
      ASSERT_TRUE(slot) << f.furnitureName;
      // The slot has its own layer and trigger collider, apart from the piece that carries it, so
      // a query by layer can tell the two apart.
      EXPECT_EQ(slot->gameObject().layer(), layers.NameToLayer(LayerNames::DisplaySlot));
      EXPECT_TRUE(slot->gameObject().GetComponent<BoxCollider>()->isTrigger());
    }
  }
  for (const auto& notes : {prefabs.Banknotes(), prefabs.Coins()}) {
    // One prefab for each denomination, indexed 0 to 4.
    ASSERT_EQ(notes.size(), 5u);
    for (const Prefab* p : notes) EXPECT_TRUE(world.pool().Spawn(*p, Vec3(0.f), Quat(1.f, 0.f, 0.f, 0.f))->GetComponent<BoxCollider>());
  }
  // A local list, so the two staff prefabs can join the customers and go through the same checks.
  std::vector<const Prefab*> walkers = prefabs.Customers();
  walkers.push_back(&prefabs.Restocker());
  walkers.push_back(&prefabs.Cashier());
  for (const Prefab* p : walkers) {
    GameObject* w = world.pool().Spawn(*p, Vec3(0.f), Quat(1.f, 0.f, 0.f, 0.f));
    SCOPED_TRACE(p->name);
    Transform* pay = w->transform.Find("PayPoint");
    ASSERT_TRUE(pay);
    ASSERT_TRUE(pay->Find("CashProp") && pay->Find("CardProp"));
    // The payment prop starts hidden; it has to be switched on before it can be seen.
    EXPECT_FALSE(pay->Find("CashProp")->gameObject().activeSelf());
    EXPECT_TRUE(w->transform.Find("HoldPoint") && w->transform.Find("HeadTop") && w->transform.Find("Hips"));
  }
  // Only the first customer is checked for a bag. The && tests the pointer before the spawn
  // dereferences it.
  EXPECT_TRUE(prefabs.Customers().front() && world.pool().Spawn(*prefabs.Customers().front(), Vec3(0.f),
                                                                Quat(1.f, 0.f, 0.f, 0.f))->transform.Find("Bag"));
}

}  // namespace
}  // namespace tb::test
