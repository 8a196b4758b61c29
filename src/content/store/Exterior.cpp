/*
 * Builds the static scene around the store under one "Outside" object and returns the street
 * lamps' light objects to the caller. Helpers append geometry to shared builders, while colliders,
 * navigation sources and lights go on objects of their own. Each builder becomes one mesh with one
 * material, so it must be filled before its mesh is made. Coordinates are metres in the space of
 * "Outside": the store front lies on z = 0, the street towards +z, the ground of the store's own
 * sides and back towards -z.
 */
#include "content/store/Exterior.h"

#include <cmath>
#include <string>

#include "content/models/FurnitureModels.h"
#include "content/models/ModelLibrary.h"
#include "content/models/Paint.h"
#include "content/models/Palette.h"
#include "content/models/ShapeBuilder.h"
#include "content/store/StoreTextures.h"
#include "content/store/Surfaces.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshSurfaceSource.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

namespace tb {

namespace {

namespace C = StoreColors;
namespace P = Primitives;
namespace S = Surfaces;

// Strips follow each other along z: sidewalk 0 to 4.5, car park to 15, road 15.6 to 23. The 0.6 m
// between car park and road is filled by the hedge and a curb.
constexpr float kSidewalkZ = 4.5f, kLotZ = 15.f, kRoadZ0 = 15.6f, kRoadZ1 = 23.f;

// The shared Solid material is cloned before the texture goes on, since changing it directly would
// alter everything else drawn with it. The key identifies the result in the library's cache, so
// each texture needs its own.
MaterialPtr Textured(ModelLibrary& lib, const std::string& key, TexturePtr (*make)(), float smooth = 0.05f) {
  return lib.CachedMaterial("building:" + key, [&] {
    auto m = lib.Material(MaterialKind::Solid)->Clone();
    m->texture = make();
    m->smoothness = smooth;
    return m;
  });
}

// A flat ground piece: its top at `top`, a collider under it and, when `walk`, a walkable source.
GameObject* Ground(GameObject& parent, const std::string& name, float x0, float z0, float x1, float z1, float top,
                   MeshBuilder& mesh, const Color& c, float repeat, bool walk) {
  // The box hangs below `top`: for top 0 its centre is at -0.15 and it spans -0.3 to 0, so feet
  // rest exactly on the drawn surface.
  const float thick = 0.3f;
  GameObject* go = parent.world().CreateObject(name, &parent.transform);
  go->transform.localPosition = {(x0 + x1) * 0.5f, top - thick * 0.5f, (z0 + z1) * 0.5f};
  const Vec3 size(x1 - x0, thick, z1 - z0);
  go->AddComponent<BoxCollider>(size);
  if (walk) go->AddComponent<NavMeshSurfaceSource>(Vec3(0.f), size, true);
  // The quad is written in the parent's space, not the new object's, because many pieces share one
  // mesh. That mesh must therefore be attached to the same parent. The edges run +x then -z, which
  // makes the face point up.
  S::AddQuad(mesh, {x0, top, z1}, {x1 - x0, 0.f, 0.f}, {0.f, 0.f, z0 - z1}, c, repeat);
  return go;
}

// A static solid box on the "Wall" layer; `navBlock` keeps walkers off it too.
void Blocker(GameObject& parent, const std::string& name, const Vec3& centre, const Vec3& size, bool navBlock = false) {
  GameObject* go = parent.world().CreateObject(name, &parent.transform);
  go->transform.localPosition = centre;
  go->SetLayer(parent.world().layers().NameToLayer(LayerNames::Wall));
  go->AddComponent<BoxCollider>(size);
  if (navBlock) go->AddComponent<NavMeshSurfaceSource>(Vec3(0.f), size, false);
}

// `at` is the foot of the trunk. `kind` picks colour by its remainder with 2 and shape by its
// remainder with 3, so the looks repeat every six kinds.
void Tree(ShapeBuilder& b, const Vec3& at, float scale, int kind) {
  const Color trunk{0.42f, 0.3f, 0.2f, 1.f};
  const Color leafA = kind % 2 ? C::Leaf : Color(0.3f, 0.55f, 0.26f, 1.f);
  const Color leafB = Paint::Shade(leafA, 0.8f);
  b.Add(P::Cylinder(0.09f * scale, 1.6f * scale, 8), at + Vec3(0.f, 0.8f * scale, 0.f), trunk);
  if (kind % 3 == 0) {  // a fir
    // Radii shrink 1.1, 0.82, 0.54 (times scale). Tiers rise by 0.75, half their 1.5 height, so
    // each cone overlaps the one below and no trunk shows between them.
    for (int k = 0; k < 3; ++k)
      b.Add(P::Frustum((1.1f - 0.28f * float(k)) * scale, 0.f, 1.5f * scale, 9),
            at + Vec3(0.f, (1.6f + 0.75f * float(k)) * scale, 0.f), k % 2 ? leafA : leafB);
  } else {  // a round broadleaf
    b.Add(P::Sphere(1.f * scale, 9, 6), at + Vec3(0.f, 2.4f * scale, 0.f), leafA);
    b.Add(P::Sphere(0.7f * scale, 8, 6), at + Vec3(0.45f * scale, 2.9f * scale, 0.2f * scale), leafB);
    b.Add(P::Sphere(0.65f * scale, 8, 6), at + Vec3(-0.4f * scale, 2.8f * scale, -0.25f * scale), leafB);
  }
}

void House(ShapeBuilder& b, const Vec3& at, const Vec3& size, const Color& wall, const Color& roof) {
  b.Add(P::Box(size), at + Vec3(0.f, size.y * 0.5f, 0.f), wall);
  // The gable is a triangle 1.1 times the depth wide, turned 90 degrees so its ridge runs along x.
  // For a depth of 7 it rises 2.45 and overhangs 0.35 at front and back.
  const float rh = size.z * 0.35f;
  b.Add(P::Extrude({{-size.z * 0.55f, 0.f}, {size.z * 0.55f, 0.f}, {0.f, rh}}, size.x + 0.3f),
        TRS(at + Vec3(0.f, size.y, 0.f), Euler(0.f, 90.f)), roof);
  // Windows and a door towards the street (-z).
  const Color glass{0.55f, 0.7f, 0.82f, 1.f}, frame{0.95f, 0.95f, 0.92f, 1.f};
  // One window column per full 2.5 m, at least one, each centred in an equal slice: width 7 gives
  // two columns, at x = -1.75 and 1.75.
  const int n = std::max(1, int(size.x / 2.5f));
  for (int k = 0; k < n; ++k) {
    const float x = -size.x * 0.5f + size.x * (float(k) + 0.5f) / float(n);
    // A row is built only if the wall reaches more than 1 m above the row's base. A 6.2 m house
    // gets both rows; a 4.6 m one gets just the lower, as 3.6 + 1 is not below 4.6.
    for (float y : {1.f, 3.6f})
      if (y + 1.f < size.y) {
        b.Add(P::Box({1.f, 1.1f, 0.06f}), at + Vec3(x, y + 0.55f, -size.z * 0.5f - 0.03f), frame);
        // Same centre as the frame but 0.02 deeper, so the glass stands 0.01 proud and the frame
        // shows only as a rim.
        b.Add(P::Box({0.84f, 0.94f, 0.08f}), at + Vec3(x, y + 0.55f, -size.z * 0.5f - 0.03f), glass);
      }
  }
  // The door's front is 0.08 out from the wall, ahead of the glass at 0.07, so it stays visible
  // where it overlaps a window, as on a 7 m wide house.
  b.Add(P::Box({0.9f, 2.f, 0.08f}), at + Vec3(size.x * 0.3f, 1.f, -size.z * 0.5f - 0.04f), Paint::Shade(wall, 0.6f));
}

void Planter(ShapeBuilder& b, const Vec3& at, float width, int seed) {
  b.Add(P::Box({width, 0.45f, 0.5f}), at + Vec3(0.f, 0.225f, 0.f), C::WoodDark);
  b.Add(P::Box({width - 0.1f, 0.05f, 0.4f}), at + Vec3(0.f, 0.45f, 0.f), Color(0.3f, 0.22f, 0.15f, 1.f));
  const Color flowers[4] = {{0.95f, 0.45f, 0.55f, 1.f}, {1.f, 0.85f, 0.3f, 1.f}, {0.65f, 0.5f, 0.9f, 1.f}, {1.f, 1.f, 1.f, 1.f}};
  const int n = int(width / 0.22f);
  for (int k = 0; k < n; ++k) {
    // Flowers spread evenly between insets of 0.15 at both ends: width 1.6 gives 7, from -0.65 to
    // 0.65. The max avoids dividing by zero when there is a single flower.
    const float x = -width * 0.5f + 0.15f + (width - 0.3f) * float(k) / float(std::max(1, n - 1));
    const float z = (k % 2 ? 0.1f : -0.1f);
    b.Add(P::Sphere(0.13f, 7, 5), at + Vec3(x, 0.55f, z), C::Leaf);
    // C++ keeps the sign of a remainder, so the second step is needed: seed -9 with k = 0 gives
    // -1, then 3.
    b.Add(P::Sphere(0.06f, 6, 4), at + Vec3(x, 0.66f, z), flowers[((k + seed) % 4 + 4) % 4]);  // seeds may be negative
  }
}

// Adds post and glowing head to the two shared builders and creates an object for the light alone.
// The arm reaches towards -z, the store's side. `index` only makes the name distinct.
GameObject* StreetLamp(GameObject& parent, ShapeBuilder& posts, MeshBuilder& heads, const Vec3& at, int index) {
  posts.Add(P::Cylinder(0.07f, 4.2f, 8), at + Vec3(0.f, 2.1f, 0.f), C::Charcoal);
  posts.Add(P::Box({0.06f, 0.06f, 0.7f}), at + Vec3(0.f, 4.15f, -0.3f), C::Charcoal);
  posts.Add(P::Box({0.34f, 0.08f, 0.5f}), at + Vec3(0.f, 4.12f, -0.6f), C::Charcoal);
  // Edges +x then +z make this face point down. It lies 0.005 below the underside of the housing
  // at 4.08, so the box does not hide it.
  S::AddQuad(heads, at + Vec3(-0.14f, 4.075f, -0.8f), {0.28f, 0.f, 0.f}, {0.f, 0.f, 0.4f}, C::AccentLight, 0.f);
  GameObject* lamp = parent.world().CreateObject("StreetLamp" + std::to_string(index), &parent.transform);
  lamp->transform.localPosition = at + Vec3(0.f, 3.8f, -0.6f);
  auto* light = lamp->AddComponent<Light>(LightType::Point);
  light->color = Color(1.f, 0.85f, 0.6f, 1.f);
  light->intensity = 1.1f;
  light->range = 10.f;
  light->castShadows = false;
  return lamp;
}

}  // namespace

ExteriorParts BuildExterior(GameObject& root, ModelLibrary& lib) {
  ExteriorParts parts;
  GameObject* outside = AddChild(root, "Outside");
  // One builder per material; car park and road share the asphalt one.
  MeshBuilder grass, paving, asphalt, lines;

  // The lawn all round, the sidewalk, the car park and the road.
  Ground(*outside, "Lawn", -80.f, -60.f, 80.f, 80.f, -0.12f, grass, Colors::White, StoreTextures::kGrassRepeat, false);
  // Heights are layered: the lawn at -0.12 runs under everything, and each other surface is
  // higher, so none flickers against it. Only the sidewalk and the car park are walkable sources.
  Ground(*outside, "Sidewalk", -20.f, 0.f, 20.f, kSidewalkZ, 0.f, paving, Colors::White, StoreTextures::kPavingRepeat, true);
  Ground(*outside, "CarPark", -16.f, kSidewalkZ, 16.f, kLotZ, -0.08f, asphalt, Colors::White, StoreTextures::kAsphaltRepeat,
         true);
  Ground(*outside, "Road", -80.f, kRoadZ0, 80.f, kRoadZ1, -0.1f, asphalt, Color(0.8f, 0.8f, 0.82f, 1.f),
         StoreTextures::kAsphaltRepeat, false);
  Ground(*outside, "FarSidewalk", -80.f, kRoadZ1, 80.f, kRoadZ1 + 2.5f, 0.f, paving, Colors::White, StoreTextures::kPavingRepeat,
         false);
  // A path round the building's sides and back (where the store grows), paved like the sidewalk.
  Ground(*outside, "SidePathL", -20.f, -24.f, -11.5f, 0.f, -0.02f, paving, Color(0.93f, 0.93f, 0.93f, 1.f),
         StoreTextures::kPavingRepeat, false);
  Ground(*outside, "SidePathR", 11.5f, -24.f, 20.f, 0.f, -0.02f, paving, Color(0.93f, 0.93f, 0.93f, 1.f),
         StoreTextures::kPavingRepeat, false);
  // Curbs.
  S::AddBox(lines, {0.f, -0.04f, kSidewalkZ}, {32.f, 0.09f, 0.16f}, Color(0.85f, 0.85f, 0.83f, 1.f), 0.f);
  S::AddBox(lines, {0.f, -0.05f, kRoadZ0 - 0.1f}, {160.f, 0.1f, 0.2f}, Color(0.85f, 0.85f, 0.83f, 1.f), 0.f);
  // Parking stalls facing the store, and the road's markings.
  const Color white{0.95f, 0.95f, 0.93f, 1.f}, yellow{0.95f, 0.8f, 0.25f, 1.f};
  for (int k = -6; k <= 6; ++k) {
    const float x = float(k) * 2.6f;
    // Only k = 0 is skipped, since the next lines are at 2.6 and -2.6.
    if (std::abs(x) < 2.f) continue;  // the walk from the car park to the door
    // Markings lie 0.005 above their surface: -0.075 over the car park's -0.08, -0.095 over the
    // road's -0.1. Changing a ground height means moving these too.
    S::AddQuad(lines, {x - 0.06f, -0.075f, kSidewalkZ + 5.f}, {0.12f, 0.f, 0.f}, {0.f, 0.f, -4.6f}, white, 0.f);
  }
  S::AddQuad(lines, {-15.5f, -0.075f, kSidewalkZ + 5.1f}, {31.f, 0.f, 0.f}, {0.f, 0.f, -0.12f}, white, 0.f);
  // A zebra crossing from the car park to the door.
  for (int k = 0; k < 5; ++k)
    S::AddQuad(lines, {-1.f, -0.075f, kSidewalkZ + 0.5f + 0.8f * float(k) + 0.4f}, {2.f, 0.f, 0.f}, {0.f, 0.f, -0.4f}, white, 0.f);
  // Dashes of 1.4 m every 2.6 m; the last ones end at 78.7, inside the road's 80.
  for (int k = -30; k <= 30; ++k)
    S::AddQuad(lines, {float(k) * 2.6f - 0.7f, -0.095f, (kRoadZ0 + kRoadZ1) * 0.5f + 0.07f}, {1.4f, 0.f, 0.f},
               {0.f, 0.f, -0.14f}, yellow, 0.f);
  for (float z : {kRoadZ0 + 0.35f, kRoadZ1 - 0.35f})
    S::AddQuad(lines, {-80.f, -0.095f, z + 0.06f}, {160.f, 0.f, 0.f}, {0.f, 0.f, -0.12f}, white, 0.f);

  auto mesh = [&](const char* name, MeshBuilder& b, MaterialPtr m) {
    if (b.Empty()) return;
    auto* r = AddMeshChild(*outside, name, b.Build(), std::move(m));
    r->castShadows = false;
  };
  mesh("Grass", grass, Textured(lib, "grass", &StoreTextures::Grass));
  mesh("Paving", paving, Textured(lib, "paving", &StoreTextures::Paving));
  mesh("Asphalt", asphalt, Textured(lib, "asphalt", &StoreTextures::Asphalt));
  mesh("Markings", lines, lib.Material(MaterialKind::Solid));

  // Trees, houses across the road, planters under the windows.
  ShapeBuilder scenery;
  // y is the lawn's height. This list also drives the trunk blockers below.
  const Vec3 trees[] = {{-19.f, -0.12f, -4.f}, {-18.5f, -0.12f, -13.f}, {-19.f, -0.12f, -21.f}, {19.f, -0.12f, -6.f},
                        {18.5f, -0.12f, -15.f}, {19.f, -0.12f, -22.f}, {-17.5f, -0.12f, 8.f}, {17.5f, -0.12f, 9.f},
                        {-6.f, -0.12f, -28.f}, {4.f, -0.12f, -29.f}, {14.f, -0.12f, -27.f}, {-15.f, -0.12f, -27.f},
                        {-24.f, -0.12f, 5.f},   {25.f, -0.12f, -2.f}, {-27.f, -0.12f, -12.f}, {27.f, -0.12f, -14.f}};
  int kind = 0;
  for (const Vec3& t : trees) {
    // Size and shape use the same remainder, so the firs here are all 0.9 and the broadleaf trees
    // 1.05 or 1.2.
    Tree(scenery, t, 0.9f + 0.15f * float(kind % 3), kind);
    ++kind;
  }
  for (int k = 0; k < 9; ++k) {
    const float x = -44.f + float(k) * 11.f;
    // Widths cycle through 7, 8.5 and 10, staying below the 11 m spacing so neighbours never
    // touch.
    const Vec3 size(7.f + float(k % 3) * 1.5f, k % 2 ? 6.2f : 4.6f, 7.f);
    const Color walls[4] = {{0.93f, 0.86f, 0.74f, 1.f}, {0.78f, 0.86f, 0.9f, 1.f}, {0.92f, 0.78f, 0.72f, 1.f},
                            {0.86f, 0.9f, 0.8f, 1.f}};
    const Color roofs[3] = {{0.55f, 0.26f, 0.2f, 1.f}, {0.3f, 0.32f, 0.38f, 1.f}, {0.45f, 0.35f, 0.3f, 1.f}};
    House(scenery, {x, 0.f, 31.f + float(k % 2) * 1.5f}, size, walls[k % 4], roofs[k % 3]);
    Tree(scenery, {x + 5.2f, 0.f, 27.5f}, 0.85f, k + 1);
  }
  // The x position doubles as the seed, -16, -9, 9 and 16, which shifts the flower colours.
  for (float x : {-5.4f, -3.2f, 3.2f, 5.4f}) Planter(scenery, {x, 0.f, 0.65f}, 1.6f, int(x * 3.f));
  auto* sceneryR = AddMeshChild(*outside, "Scenery", scenery.Build(), lib.Material(MaterialKind::Solid));
  sceneryR->castShadows = true;
  // Repeats the planters' positions and footprint, because the scenery mesh carries no colliders.
  // Keep both loops in step.
  for (float x : {-5.4f, -3.2f, 3.2f, 5.4f}) Blocker(*outside, "Planter", {x, 0.25f, 0.65f}, {1.6f, 0.5f, 0.5f}, true);
  // Boxes are 0.3 wide, a little more than the thickest trunk, and leave the crowns without
  // collision.
  for (const Vec3& t : trees) Blocker(*outside, "TreeTrunk", t + Vec3(0.f, 1.f, 0.f), {0.3f, 2.f, 0.3f}, true);

  // Benches by the door (the catalogue's bench, fixed in place here).
  for (float x : {-8.5f, 8.5f}) {
    GameObject* bench = AddChild(*outside, "Bench", {x, 0.f, 0.75f});
    const FurnitureAnchors a = BuildFurnitureModel(*bench, "bench", lib);
    // The model's collider boxes are used as offsets on the bench itself, while one box round the
    // whole model keeps walkers off.
    for (const Bounds& b : a.colliders) bench->AddComponent<BoxCollider>(b.Size(), b.Center());
    bench->AddComponent<NavMeshSurfaceSource>(a.bounds.Center(), a.bounds.Size(), false);
  }

  // Street lamps along the sidewalk and in the car park.
  ShapeBuilder posts;
  MeshBuilder heads;
  // Runs on through both loops, so the lamps are named StreetLamp0 to StreetLamp5.
  int n = 0;
  for (float x : {-17.f, -9.5f, 9.5f, 17.f}) parts.lamps.push_back(StreetLamp(*outside, posts, heads, {x, 0.f, 4.25f}, n++));
  for (float x : {-9.f, 9.f}) parts.lamps.push_back(StreetLamp(*outside, posts, heads, {x, -0.08f, 14.6f}, n++));
  AddMeshChild(*outside, "LampPosts", posts.Build(), lib.Material(MaterialKind::Solid));
  AddMeshChild(*outside, "LampHeads", heads.Build(), lib.Material(MaterialKind::Glow))->castShadows = false;

  // A hedge along the road and the boundary nobody walks past.
  ShapeBuilder hedge;
  // Sixteen pieces, each 2.05 long at a 2 m step, overlap slightly and leave no gaps.
  for (float x0 = -16.f; x0 < 16.f; x0 += 2.f)
    hedge.Add(P::RoundedBox({2.05f, 0.9f, 0.7f}, 0.25f, 2), Vec3(x0 + 1.f, 0.35f, kLotZ + 0.3f), C::LeafDark);
  AddMeshChild(*outside, "Hedge", hedge.Build(), lib.Material(MaterialKind::Solid));
  // Colliders only, with no drawn mesh. The four boxes overlap at the corners, for instance the
  // left one reaches z = 15.5 while this one starts at 14.95, so the ring has no opening.
  Blocker(*outside, "BoundaryFront", {0.f, 1.f, kLotZ + 0.3f}, {41.f, 2.f, 0.7f});
  Blocker(*outside, "BoundaryBack", {0.f, 1.f, -24.5f}, {41.f, 2.f, 1.f});
  Blocker(*outside, "BoundaryLeft", {-20.5f, 1.f, -4.5f}, {1.f, 2.f, 40.f});
  Blocker(*outside, "BoundaryRight", {20.5f, 1.f, -4.5f}, {1.f, 2.f, 40.f});
  return parts;
}

}  // namespace tb
