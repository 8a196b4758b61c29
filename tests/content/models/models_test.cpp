// Products and boxes: every product's model fits its authored size, its box and its display slot;
// units share their look; boxes open and close their flaps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "content/models/BoxModels.h"
#include "content/models/ContentFixture.h"
#include "content/models/FurnitureModels.h"
#include "content/models/ProductModels.h"
#include "platform/animation/Animation.h"
#include "platform/animation/AnimationClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"

namespace tb::test {
namespace {

Mat4 UnitMatrix(const GridLayout& g, int i) {
  return glm::translate(Mat4(1.f), g.GetPositionFromIndex(i)) * glm::mat4_cast(QuatFromEuler(g.productRotation)) *
         glm::scale(Mat4(1.f), Vec3(g.scaleMultiplier));
}

// Every unit of the grid, as placed under an anchor at the floor's centre of `volume`, stays in it.
void ExpectGridFits(const GridLayout& g, const Bounds& unit, const Vec3& volume, const std::string& what) {
  const Bounds room{{-volume.x * 0.5f, 0.f, -volume.z * 0.5f}, {volume.x * 0.5f, volume.y, volume.z * 0.5f}};
  for (int i = 0; i < g.productCount; ++i) {
    const Bounds placed = Transformed(unit, UnitMatrix(g, i));
    EXPECT_TRUE(Inside(placed, room, 2e-4f)) << what << " unit " << i << " spans " << Str(placed.min) << " .. "
                                             << Str(placed.max) << ", room " << Str(volume);
  }
}

TEST(ProductModelsTest, EveryProductFitsItsSizeItsBoxAndItsSlot) {
  const Catalogue& cat = ShippedCatalogue();
  ASSERT_FALSE(cat.products.empty());
  World world;
  ModelLibrary lib(ShippedSpecs());
  // The box's product area and cavity, read from the built box models.
  std::map<BoxSize, std::pair<Vec3, Bounds>> cavity;
  for (int s = 0; s < EnumCount<BoxSize>(); ++s) {
    GameObject* go = world.CreateObject("box");
    const BoxAnchors a = BuildBoxModel(*go, BoxSize(s), lib);
    const Vec3 in = a.size.inner;
    cavity[BoxSize(s)] = {a.productArea->localPosition, Bounds{-in * 0.5f, in * 0.5f}};
  }
  for (const ProductSO& p : cat.products) {
    SCOPED_TRACE(p.productName + " (" + p.model.shape + ")");
    const Mesh mesh = MakeProductMesh(p.model);
    ASSERT_GT(mesh.TriangleCount(), 0u);
    const Bounds b = mesh.bounds();
    EXPECT_TRUE(Inside(b, {-p.model.size * 0.5f, p.model.size * 0.5f}, 1e-5f)) << Str(b.min) << " .. " << Str(b.max);
    // It fills its size: a model much smaller than authored would float in its grid.
    EXPECT_GT(b.Size().x, p.model.size.x * 0.9f);
    EXPECT_GT(b.Size().y, p.model.size.y * 0.9f);
    EXPECT_GT(b.Size().z, p.model.size.z * 0.9f);

    // In the box: placed under the product area, inside the cavity (and so under the closed lid).
    const auto& [area, room] = cavity[p.boxSize];
    for (int i = 0; i < p.gridLayoutInBox.productCount; ++i) {
      const Bounds placed = Transformed(b, glm::translate(Mat4(1.f), area) * UnitMatrix(p.gridLayoutInBox, i));
      EXPECT_TRUE(Inside(placed, room, 2e-4f)) << "box unit " << i << " spans " << Str(placed.min) << " .. "
                                               << Str(placed.max);
    }
    // On a slot of its display kind.
    const SlotSpec slot = lib.specs().Slot(p.furnitureType);
    ExpectGridFits(p.gridLayoutInDisplay, b, {slot.width, slot.height, slot.depth}, "slot");
  }
}

TEST(ProductModelsTest, EveryShapeBuildsWellFormedAtOddSizesAndBadInputStaysSafe) {
  struct Case {
    const char* name;
    Vec3 size;
  } cases[] = {{"cube", {0.08f, 0.08f, 0.08f}}, {"tall", {0.04f, 0.3f, 0.04f}}, {"flat", {0.2f, 0.01f, 0.15f}},
               {"thin", {0.16f, 0.04f, 0.01f}}};
  std::vector<std::string> shapes(ProductShapes().begin(), ProductShapes().end());
  shapes.push_back("no_such_shape");
  for (const std::string& shape : shapes)
    for (const Case& c : cases) {
      SCOPED_TRACE(shape + " " + c.name);
      ProductModel m;
      m.shape = shape;
      m.size = c.size;
      m.label = "TEST";
      const Mesh mesh = MakeProductMesh(m);
      ASSERT_GT(mesh.TriangleCount(), 0u);
      EXPECT_TRUE(Inside(mesh.bounds(), {-c.size * 0.5f, c.size * 0.5f}, 1e-5f));
      for (auto idx : mesh.indices) ASSERT_LT(idx, mesh.VertexCount());
      for (const Vec3& p : mesh.positions) ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
  // Sizes that make no sense fall back to a small model instead of breaking.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (Vec3 bad : {Vec3(0.f), Vec3(-1.f, 0.1f, 0.1f), Vec3(nan, 0.1f, 0.1f)}) {
    ProductModel m;
    m.shape = "can";
    m.size = bad;
    const Mesh mesh = MakeProductMesh(m);
    EXPECT_GT(mesh.TriangleCount(), 0u);
    for (const Vec3& p : mesh.positions) ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  }
  // A label may be empty or long, and the font may be missing.
  ProductModel m;
  m.shape = "box";
  m.size = Vec3(0.1f);
  m.label = std::string(300, 'W');
  EXPECT_EQ(PaintProductLabel(m, "", nullptr)->width(), 256);
  m.label.clear();
  EXPECT_EQ(PaintProductLabel(m, "Name", nullptr)->height(), 128);
}

TEST(ProductModelsTest, UnitsOfAProductShareOneMeshAndMaterial) {
  const Catalogue& cat = ShippedCatalogue();
  ASSERT_GE(cat.products.size(), 2u);
  World world;
  ModelLibrary lib;
  GameObject* a = world.CreateObject("a");
  GameObject* b = world.CreateObject("b");
  GameObject* c = world.CreateObject("c");
  MeshRenderer* ra = BuildProductModel(*a, cat.products[0], lib);
  MeshRenderer* rb = BuildProductModel(*b, cat.products[0], lib);
  MeshRenderer* rc = BuildProductModel(*c, cat.products[1], lib);
  EXPECT_EQ(ra->mesh, rb->mesh);
  EXPECT_EQ(ra->material, rb->material);
  EXPECT_NE(ra->mesh, rc->mesh);
  EXPECT_NE(ra->material, rc->material);
  ASSERT_TRUE(ra->material->texture);
  // Every product has its own label texture.
  std::set<const Texture*> textures;
  for (const ProductSO& p : cat.products) textures.insert(GetProductLook(p, lib).material->texture.get());
  EXPECT_EQ(textures.size(), cat.products.size());
}

// The world box of a flap's mesh.
Bounds FlapBounds(Transform& flap) {
  auto* r = flap.gameObject().GetComponentInChildren<MeshRenderer>(true);
  return Transformed(r->mesh->bounds(), r->transform().LocalToWorld());
}

TEST(BoxModelsTest, EverySizeOpensOutwardsAndClosesInsideItsOuterSize) {
  World world;
  ModelLibrary lib(ShippedSpecs());
  for (int s = 0; s < EnumCount<BoxSize>(); ++s) {
    const BoxSize size = BoxSize(s);
    SCOPED_TRACE(std::string(EnumName(size)));
    GameObject* go = world.CreateObject("box");
    const BoxAnchors a = BuildBoxModel(*go, size, lib);
    const Vec3 o = a.size.outer;
    const Bounds outer{-o * 0.5f, o * 0.5f};
    EXPECT_EQ(a.colliderSize, o);
    ASSERT_TRUE(a.productArea && a.animation);
    EXPECT_NEAR(a.productArea->localPosition.y, -o.y * 0.5f + a.size.wall, 1e-5f);
    // Closed (as built): everything inside the outer size.
    for (auto* r : go->GetComponentsInChildren<MeshRenderer>())
      EXPECT_TRUE(Inside(Transformed(r->mesh->bounds(), r->transform().LocalToWorld()), outer, 1e-4f)) << r->gameObject().name;
    ASSERT_GT(a.animation->Length("Open"), 0.f);
    ASSERT_GT(a.animation->Length("Close"), 0.f);
    // Open: every flap hangs out over its own side, below the top.
    ASSERT_TRUE(a.animation->Sample("Open", a.animation->Length("Open")));
    const Bounds front = FlapBounds(*a.flaps[0]), back = FlapBounds(*a.flaps[1]);
    const Bounds left = FlapBounds(*a.flaps[2]), right = FlapBounds(*a.flaps[3]);
    EXPECT_GT(front.min.z, o.z * 0.5f - 0.01f);
    EXPECT_LT(back.max.z, -o.z * 0.5f + 0.01f);
    EXPECT_LT(left.max.x, -o.x * 0.5f + 0.01f);
    EXPECT_GT(right.min.x, o.x * 0.5f - 0.01f);
    for (const Bounds& f : {front, back, left, right}) EXPECT_LT(f.min.y, o.y * 0.5f - 0.01f);
    // Closed again by the other clip.
    ASSERT_TRUE(a.animation->Sample("Close", a.animation->Length("Close")));
    for (Transform* flap : a.flaps) EXPECT_TRUE(Inside(FlapBounds(*flap), outer, 1e-4f)) << flap->gameObject().name;
  }
}

TEST(BoxModelsTest, BoxesOfASizeShareTheirMeshesAndTheClips) {
  World world;
  ModelLibrary lib;
  GameObject* a = world.CreateObject("a");
  GameObject* b = world.CreateObject("b");
  const BoxAnchors ba = BuildBoxModel(*a, BoxSize::_20x20x20, lib);
  const BoxAnchors bb = BuildBoxModel(*b, BoxSize::_20x20x20, lib);
  EXPECT_EQ(a->transform.Find("Body")->gameObject().GetComponent<MeshRenderer>()->mesh,
            b->transform.Find("Body")->gameObject().GetComponent<MeshRenderer>()->mesh);
  EXPECT_EQ(ba.animation->GetClip("Open"), bb.animation->GetClip("Open"));
  EXPECT_EQ(BoxSizeText(BoxSize::_20x10x7), "20\xC3\x97" "10\xC3\x97" "7");
}

}  // namespace
}  // namespace tb::test
