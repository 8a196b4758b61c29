// The game's side of the store: templates the generators spawn from, and the components on the
// fittings, wired from the layout's anchors.
#include <gtest/gtest.h>

#include "checkout/Checkout.h"
#include "content/models/ContentFixture.h"
#include "content/store/Assembly.h"
#include "core/IDManager.h"
#include "day/NightLight.h"
#include "day/StoreStatusSign.h"
#include "furniture/AnimatedFurniture.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "player/Computer.h"
#include "player/Radio.h"
#include "stock/Box.h"
#include "stock/Display.h"
#include "stock/DisplaySlot.h"
#include "stock/PriceTag.h"
#include "stock/Product.h"
#include "stock/TrashBin.h"

namespace tb::test {
namespace {

// One fixed step of a sixtieth of a second, so the 60 steps after opening a box simulate one
// second and the 10 steps of the fitted store about a sixth of one.
constexpr float kFrame = 1.f / 60.f;

// Member order matters: `physics` is initialised from `world`, so `world` comes first, and
// `templates` comes last so that it is destroyed before the models and catalogue it was built
// from.
struct AssemblyWorld {
  World world{5};
  PhysicsSystem* physics = world.AddSystem<PhysicsSystem>(world);
  ModelLibrary models{ShippedSpecs()};
  Catalogue catalogue;
  std::unique_ptr<GameTemplates> templates;
  AssemblyWorld() {
    std::string error;
    // A non-fatal check, because gtest's ASSERT macros return from the function and can't be used
    // in a constructor. After a failed load, construction carries on and the test reports the
    // error.
    EXPECT_TRUE(LoadCatalogue(CataloguePath(), catalogue, error)) << error;
    // Must follow the load: the tests expect each catalogue entry's prefab pointer to equal the
    // one these templates return for its ID.
    templates = std::make_unique<GameTemplates>(models, catalogue);
    world.CreateObject("IDManager")->AddComponent<IDManager>(catalogue);
  }
};

TEST(AssemblyTest, BoxTemplatesMakeBoxesThatOpenAndHoldTheirProducts) {
  AssemblyWorld w;
  const std::vector<BoxTemplate> boxes = w.templates->BoxTemplates();
  // One template per box size, which also keeps the later lookup by `soup.boxSize` within the
  // vector.
  ASSERT_EQ(boxes.size(), std::size_t(EnumCount<BoxSize>()));
  const ProductSO& soup = w.catalogue.products.front();
  ASSERT_EQ(soup.product, w.templates->content().Product(soup.ID));
  for (const BoxTemplate& t : boxes) {
    // The world has not started yet, so the checks below require the component references to be
    // wired as soon as the spawn returns.
    GameObject* go = w.world.pool().Spawn(*t.prefab, Vec3(0.f, 1.f, 0.f), Quat(1.f, 0.f, 0.f, 0.f));
    Box* box = go->GetComponent<Box>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->GetBoxSize(), t.boxSize);
    EXPECT_TRUE(box->boxRb && box->boxCollider && box->boxAnimation && box->outline);
    EXPECT_EQ(box->productAreaTransform, go->transform.Find("ProductArea"));
  }
  // A full box of the first product opens onto its grid, the units under the product area.
  GameObject* go = w.world.pool().Spawn(*boxes[std::size_t(soup.boxSize)].prefab, Vec3(0.f, 1.f, 0.f), Quat(1.f, 0.f, 0.f, 0.f));
  Box* box = go->GetComponent<Box>();
  w.world.Start();
  box->Setup(&soup, false);
  box->Open();
  // One simulated second, within which the opening must finish: `InAnimation()` is expected to be
  // false afterwards.
  for (int i = 0; i < 60; ++i) w.world.Step(kFrame);
  ASSERT_EQ(int(box->ProductList().size()), soup.gridLayoutInBox.productCount);
  for (std::size_t i = 0; i < box->ProductList().size(); ++i) {
    Product* unit = box->ProductList()[i];
    EXPECT_EQ(unit->transform().Parent(), box->productAreaTransform);
    // Unit i must sit in grid cell i. The comparison is in the product area's local space, so it
    // holds wherever the box itself has moved during the steps.
    EXPECT_NEAR(glm::length(unit->transform().localPosition - soup.gridLayoutInBox.GetPositionFromIndex(int(i))), 0.f, 1e-4f);
  }
  EXPECT_FALSE(box->InAnimation());
}

TEST(AssemblyTest, FurnitureTemplatesAreDisplaysWithWiredSlots) {
  AssemblyWorld w;
  for (const FurnitureSO& f : w.catalogue.furniture) {
    SCOPED_TRACE(f.furnitureName);
    // Fatal, because the next line dereferences this pointer to spawn the piece.
    ASSERT_EQ(f.furniture, w.templates->Furniture(f.ID));
    GameObject* go = w.world.pool().Spawn(*f.furniture, Vec3(0.f), Quat(1.f, 0.f, 0.f, 0.f));
    Furniture* piece = go->GetComponent<Furniture>();
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->furnitureID, f.ID);
    EXPECT_TRUE(piece->GetRigidbody());
    // Comparing two booleans checks both directions: these three models must be animated
    // furniture, and every other model must not be. A plain freezer, for instance, has to give
    // false on both sides.
    EXPECT_EQ(dynamic_cast<AnimatedFurniture*>(piece) != nullptr, f.model == "fridge" || f.model == "fridge_double" ||
                                                                      f.model == "freezer_upright");
    Display* display = go->GetComponent<Display>();
    EXPECT_EQ(display != nullptr, f.holdsProducts);
    // Furniture that holds no products is expected to have no display, so there are no slots to
    // check.
    if (!display) continue;
    EXPECT_EQ(display->GetFurnitureType(), f.furnitureType);
    ASSERT_FALSE(display->displaySlotArray.empty());
    for (DisplaySlot* slot : display->displaySlotArray) {
      ASSERT_TRUE(slot->priceTag && slot->outline && slot->setPriceTransform && slot->productAreaTransform);
      // Products need an anchor of their own; a slot falling back on its own transform would pass
      // the null check above but fail here.
      EXPECT_NE(slot->productAreaTransform, &slot->transform());
      EXPECT_FALSE(slot->priceTag->ProductInfoShown());
    }
  }
}

TEST(AssemblyTest, TheStoresFittingsCarryTheirComponents) {
  AssemblyWorld w;
  StoreContent content{&w.models, &w.catalogue};
  StoreLayout store = BuildStore(w.world, content);
  // Works on the layout that `BuildStore` returned, so the checks below can compare each
  // component's references with the anchors they came from.
  const StoreComponents parts = AttachStoreComponents(store, w.catalogue);
  EXPECT_EQ(parts.defaultDisplays.size(), store.defaultDisplays.size());
  EXPECT_EQ(parts.defaultFurniture.size(), store.defaultFurniture.size());
  ASSERT_EQ(parts.checkouts.size(), 2u);
  // Components and layout are paired by index, so checkout i must be wired to the queue, camera
  // and grid of layout checkout i, not merely to some checkout's.
  for (std::size_t i = 0; i < parts.checkouts.size(); ++i) {
    Checkout* c = parts.checkouts[i];
    EXPECT_EQ(c->checkoutPositionTransformArray, store.checkouts[i].queueSpots);
    EXPECT_TRUE(c->IsAvailable());
    EXPECT_EQ(c->counterView, store.checkouts[i].viewCamera);
    EXPECT_TRUE(c->waitingObject && c->totalAmountText && c->cashPanel && c->cardPanel && c->cashGiveAmountText);
    EXPECT_EQ(c->gridLayoutInCheckout.productCount, store.checkouts[i].counter.grid.productCount);
  }
  ASSERT_TRUE(parts.computer && parts.radio && parts.storeSign && parts.trashBin && parts.nightLight);
  EXPECT_EQ(parts.computer->vCamObject, store.computer.viewCamera);
  EXPECT_EQ(parts.trashBin->capTransform, store.trashBin.bin.cap);
  EXPECT_EQ(parts.nightLight->lightList.size(), store.lamps.size());
  // One toggle per catalogue section, whether or not the section is open.
  EXPECT_EQ(parts.sectionToggles.size(), w.catalogue.sections.size());
  // The fittings start and run a few frames without any manager about.
  w.world.Start();
  for (int i = 0; i < 10; ++i) w.world.Step(kFrame);
  // Checked after the start and the steps, so neither building the store nor running it may put
  // stock on the default displays.
  for (Display* d : parts.defaultDisplays)
    for (DisplaySlot* s : d->displaySlotArray) EXPECT_TRUE(s->IsEmpty());
}

}  // namespace
}  // namespace tb::test
