// Furniture: every catalogue piece has a model; displays carry the catalogue's slots, each slot's
// product volume is clear of the piece's solid parts and faces the aisle, and doors swing out.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/models/ContentFixture.h"
#include "content/models/FurnitureModels.h"
#include "platform/animation/Animation.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TextMesh.h"

namespace tb::test {
namespace {

// The catalogue's raw furniture entries (for keys the loader does not read, like "animated").
nlohmann::json RawFurniture() {
  std::ifstream in(CataloguePath());
  std::stringstream ss;
  ss << in.rdbuf();
  // With exceptions off, malformed text does not throw inside parse. A catalogue without a
  // "furniture" key gives null here, which the caller stops with its is_array check. The entry is
  // copied out before the parsed document goes away.
  return nlohmann::json::parse(ss.str(), nullptr, false)["furniture"];
}

// A slot's product volume in the piece's space.
Bounds VolumeOf(const SlotAnchors& s) {
  // The slot's origin is the middle of its volume, not its floor: a slot at y 1.0 with height 0.4
  // spans 0.8 to 1.2.
  const Vec3 c = s.slot->localPosition;
  return {c - s.volumeSize * 0.5f, c + s.volumeSize * 0.5f};
}

TEST(FurnitureModelsTest, EveryCataloguePieceHasAModelAndDisplaysCarryTheirSlots) {
  const Catalogue& cat = ShippedCatalogue();
  const nlohmann::json raw = RawFurniture();
  ASSERT_TRUE(raw.is_array());
  World world;
  // The library is built with the specs read from the same catalogue, so the slot heights compared
  // below are the catalogue's and not the defaults.
  ModelLibrary lib(ShippedSpecs());
  for (const FurnitureSO& f : cat.furniture) {
    SCOPED_TRACE(f.furnitureName + " (" + f.model + ")");
    EXPECT_TRUE(HasFurnitureModel(f.model));
    GameObject* go = world.CreateObject(f.model);
    const FurnitureAnchors a = BuildFurnitureModel(*go, f.model, lib);
    EXPECT_FALSE(go->GetComponentsInChildren<MeshRenderer>().empty());
    EXPECT_FALSE(a.colliders.empty());
    EXPECT_NEAR(a.bounds.min.y, 0.f, 0.02f) << "stands on the floor";
    EXPECT_EQ(a.display, f.holdsProducts);
    if (!f.holdsProducts) continue;
    EXPECT_EQ(a.furnitureType, f.furnitureType);
    std::vector<DisplayHeight> heights;
    for (const SlotAnchors& s : a.slots) heights.push_back(s.height);
    // The lists are compared element by element, so a slot missing, added or out of order fails
    // just as a wrong height does.
    EXPECT_EQ(heights, lib.specs().furnitureSlots.at(f.model));
    for (const auto& e : raw) {
      if (e.value("ID", -1) == f.ID) {
        // The raw entry is matched by ID, and one that leaves "animated" out counts as not
        // animated.
        EXPECT_EQ(a.animated, e.value("animated", false));
      }
    }
  }
}

// Walks the builder's own model names, so a model that no catalogue entry uses is checked too. No
// piece is moved after it is created, which lets world positions from Position() be compared with
// bounds in the piece's space.
TEST(FurnitureModelsTest, SlotsAreClearOfThePieceFaceTheAisleAndCarryATag) {
  World world;
  ModelLibrary lib(ShippedSpecs());
  for (std::string_view model : FurnitureModelNames()) {
    GameObject* go = world.CreateObject(std::string(model));
    const FurnitureAnchors a = BuildFurnitureModel(*go, model, lib);
    if (!a.display) continue;
    SCOPED_TRACE(std::string(model));
    const SlotSpec spec = lib.specs().Slot(a.furnitureType);
    ASSERT_TRUE(a.purchasePosition);
    const Vec3 buy = a.purchasePosition->localPosition;
    EXPECT_FLOAT_EQ(buy.y, 0.f);
    // The aisle lies towards +z, so the front of a piece is its largest z.
    EXPECT_GT(buy.z, a.bounds.max.z + 0.2f) << "walkers stand in front of the piece";
    for (std::size_t i = 0; i < a.slots.size(); ++i) {
      const SlotAnchors& s = a.slots[i];
      SCOPED_TRACE("slot " + std::to_string(i));
      EXPECT_EQ(s.volumeSize, Vec3(spec.width, spec.height, spec.depth));
      const Bounds v = VolumeOf(s);
      EXPECT_TRUE(Inside(v, a.bounds, 1e-3f));
      // The slack lets faces touch. With a shelf top at 0.500 and a volume floor at 0.500, 0.501 <
      // 0.500 is false, so products resting on a shelf do not count as cut.
      for (const Bounds& c : a.colliders) EXPECT_FALSE(Overlap(v, c, 1e-3f)) << "a solid part cuts into the slot";
      for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(Overlap(v, VolumeOf(a.slots[j]), 1e-3f)) << "with slot " << j;
      // The product area is the volume's floor centre.
      EXPECT_NEAR(glm::length(s.productArea->Position() - Vec3(v.Center().x, v.min.y, v.Center().z)), 0.f, 1e-4f);
      // The aiming box holds the volume and reaches out at least as far.
      EXPECT_TRUE(Inside({v.min - s.slot->localPosition, v.max - s.slot->localPosition}, s.target, 1e-4f));
      // The pricing view stands in front, above the floor, looking at the slot.
      const Vec3 eye = s.setPriceView->Position();
      EXPECT_GT(eye.z, v.max.z);
      EXPECT_GT(eye.y, 0.2f);
      // The dot product of two unit vectors is the cosine of the angle between them; 0.99 allows
      // the view to be about 8 degrees off the slot's centre.
      EXPECT_GT(glm::dot(s.setPriceView->Forward(), glm::normalize(v.Center() - eye)), 0.99f);
      // The tag is at the front, showing its empty face.
      ASSERT_TRUE(s.priceTag.root && s.priceTag.priceText && s.priceTag.countText);
      EXPECT_GE(s.priceTag.root->transform.Position().z, v.max.z - 0.02f);
      // Nothing has been stocked in a freshly built piece, so the tag must start on its empty face
      // with the product face hidden.
      EXPECT_TRUE(s.priceTag.noProduct->activeSelf());
      EXPECT_FALSE(s.priceTag.productInfo->activeSelf());
    }
  }
}

TEST(FurnitureModelsTest, DoorsSwingOutwardsAndShutAgain) {
  World world;
  ModelLibrary lib;
  for (std::string_view model : FurnitureModelNames()) {
    GameObject* go = world.CreateObject(std::string(model));
    const FurnitureAnchors a = BuildFurnitureModel(*go, model, lib);
    if (!a.animated) continue;
    SCOPED_TRACE(std::string(model));
    ASSERT_TRUE(a.doorAnimation);
    ASSERT_FALSE(a.doors.empty());
    std::vector<Vec3> shut;
    // Follows a point on each leaf, 0.3 from the door's origin. "DoorR" takes the negative side
    // because its leaf runs the other way from its origin. The points must be taken before any
    // clip is sampled, while the doors are still shut.
    for (Transform* d : a.doors) shut.push_back(d->TransformPoint({0.3f * (d->gameObject().name == "DoorR" ? -1.f : 1.f), 0.5f, 0.f}));
    // Sampling at the clip's full length puts the doors straight into their final pose, so the
    // world need not be stepped.
    ASSERT_TRUE(a.doorAnimation->Sample("Open", a.doorAnimation->Length("Open")));
    for (std::size_t i = 0; i < a.doors.size(); ++i) {
      Transform* d = a.doors[i];
      const Vec3 p = d->TransformPoint({0.3f * (d->gameObject().name == "DoorR" ? -1.f : 1.f), 0.5f, 0.f});
      // For a door turning about its origin the point moves 0.3 * sin(angle) in z, so passing 0.25
      // takes a swing of more than about 56 degrees; a full 90 gives 0.3.
      EXPECT_GT(p.z, shut[i].z + 0.25f) << d->gameObject().name << " opens into the aisle";
    }
    ASSERT_TRUE(a.doorAnimation->Sample("Close", a.doorAnimation->Length("Close")));
    // A quaternion and its negative are the same rotation, hence the absolute value: 1 means no
    // turn is left, whichever sign the clip ends on.
    for (Transform* d : a.doors) EXPECT_NEAR(std::abs(glm::dot(d->localRotation, Quat(1.f, 0.f, 0.f, 0.f))), 1.f, 1e-4f);
  }
}

TEST(FurnitureModelsTest, AnUnknownModelBuildsAPlainCrate) {
  World world;
  ModelLibrary lib;
  GameObject* go = world.CreateObject("odd");
  // The lookup goes by the model name "spaceship"; "odd" only names the object. The fallback still
  // has colliders and a mesh, but is no display.
  const FurnitureAnchors a = BuildFurnitureModel(*go, "spaceship", lib);
  EXPECT_FALSE(a.display);
  EXPECT_FALSE(a.colliders.empty());
  EXPECT_FALSE(go->GetComponentsInChildren<MeshRenderer>().empty());
}

}  // namespace
}  // namespace tb::test
