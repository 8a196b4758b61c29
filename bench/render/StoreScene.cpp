/*
 * Fills a World with a fixed shop interior for render measurements, then moves its walkers a
 * little on each later call. BuildStoreScene lays out room, displays, people, lights and camera
 * from constants and loop indices with no random input, so each build gives the same layout.
 * Meshes and materials are made once and shared by the objects that use them, while transforms and
 * price texts belong to single objects. The returned StoreScene carries counts plus transform
 * pointers to the legs and walker roots. AnimateStoreScene works through those pointers alone, so
 * the objects must still exist when it runs.
 */
#include "StoreScene.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TextMesh.h"

namespace tb::bench {

namespace P = Primitives;

namespace {

// Takes the mesh by value and moves it into shared ownership, so a freshly built mesh is not
// copied and many renderers can hold the same one.
MeshPtr Share(Mesh m) { return std::make_shared<Mesh>(std::move(m)); }

// Eight product looks, each one merged mesh with vertex colours.
std::vector<MeshPtr> ProductMeshes() {
  // Parts are stacked upwards from y = 0, which puts each product's origin at its base. The
  // display loop relies on this: it places a product at the height of the board's top, with no
  // per-product offset.
  std::vector<MeshPtr> out;
  auto cereal = [](Color c) {
    return MeshBuilder().Add(P::Box({0.18f, 0.26f, 0.07f}), Vec3(0, 0.13f, 0), Quat(1, 0, 0, 0), Vec3(1), c)
        .Add(P::Box({0.12f, 0.08f, 0.005f}), Vec3(0, 0.16f, 0.036f), Quat(1, 0, 0, 0), Vec3(1), Colors::White)
        .Build();
  };
  // Heights must meet as they stack: body 0 to 0.2, shoulder 0.2 to 0.26, cap 0.26 to 0.28. The
  // label's radius of 0.041 is 1 mm more than the body's, so it isn't buried in the surface.
  auto bottle = [](Color c) {
    return MeshBuilder().Add(P::Cylinder(0.04f, 0.2f, 8), Vec3(0, 0.1f, 0), Quat(1, 0, 0, 0), Vec3(1), c)
        .Add(P::Frustum(0.04f, 0.015f, 0.06f, 8, false), Vec3(0, 0.23f, 0), Quat(1, 0, 0, 0), Vec3(1), c)
        .Add(P::Cylinder(0.017f, 0.02f, 6), Vec3(0, 0.27f, 0), Quat(1, 0, 0, 0), Vec3(1), Colors::White)
        .Add(P::Cylinder(0.041f, 0.07f, 8, false), Vec3(0, 0.1f, 0), Quat(1, 0, 0, 0), Vec3(1), Colors::White)
        .Build();
  };
  auto can = [](Color c) {
    return MeshBuilder().Add(P::Cylinder(0.035f, 0.12f, 10), Vec3(0, 0.06f, 0), Quat(1, 0, 0, 0), Vec3(1), c)
        .Add(P::Cylinder(0.03f, 0.005f, 10, false), Vec3(0, 0.1225f, 0), Quat(1, 0, 0, 0), Vec3(1), {0.8f, 0.8f, 0.82f, 1})
        .Build();
  };
  auto jar = [](Color c) {
    return MeshBuilder().Add(P::RoundedBox({0.09f, 0.11f, 0.09f}, 0.02f, 1), Vec3(0, 0.055f, 0), Quat(1, 0, 0, 0), Vec3(1), c)
        .Add(P::Cylinder(0.04f, 0.025f, 8), Vec3(0, 0.12f, 0), Quat(1, 0, 0, 0), Vec3(1), {0.95f, 0.85f, 0.2f, 1})
        .Build();
  };
  // The position in this list is the look number the display loop picks by remainder, so adding or
  // reordering entries changes what the slots show. The list must not be empty, or that remainder
  // would divide by zero.
  out.push_back(cereal({0.95f, 0.55f, 0.15f, 1}));
  out.push_back(cereal({0.3f, 0.55f, 0.9f, 1}));
  out.push_back(bottle({0.35f, 0.75f, 0.4f, 1}));
  out.push_back(bottle({0.9f, 0.3f, 0.3f, 1}));
  out.push_back(can({0.85f, 0.15f, 0.2f, 1}));
  out.push_back(can({0.2f, 0.4f, 0.85f, 1}));
  out.push_back(jar({0.7f, 0.3f, 0.15f, 1}));
  out.push_back(jar({0.9f, 0.8f, 0.6f, 1}));
  return out;
}

MeshPtr ShelfMesh() {
  const Color frame{0.92f, 0.93f, 0.95f, 1}, back{0.55f, 0.62f, 0.7f, 1};
  MeshBuilder b;
  b.Add(P::Box({2.f, 1.8f, 0.04f}), Vec3(0, 0.9f, -0.26f), Quat(1, 0, 0, 0), Vec3(1), back);
  for (float x : {-1.f, 1.f}) b.Add(P::Box({0.05f, 1.85f, 0.56f}), Vec3(x, 0.925f, 0), Quat(1, 0, 0, 0), Vec3(1), frame);
  // Boards are 0.03 thick and centred at 0.12 + i * 0.45, so their tops lie at 0.135, 0.585, 1.035
  // and 1.485. BuildStoreScene repeats the 0.135 and the 0.45 step when it places products; change
  // both together.
  for (int i = 0; i < 4; ++i)
    b.Add(P::Box({2.f, 0.03f, 0.52f}), Vec3(0, 0.12f + i * 0.45f, 0), Quat(1, 0, 0, 0), Vec3(1), frame);
  b.Add(P::Box({2.f, 0.1f, 0.5f}), Vec3(0, 0.05f, 0.01f), Quat(1, 0, 0, 0), Vec3(1), {0.35f, 0.38f, 0.45f, 1});
  return b.Build();
}

struct Walker {
  GameObject* root;
  GameObject* legs[2];
  float lane, speed, phase;
};

}  // namespace

// With the present constants this makes 2616 MeshRenderers (floor 1, walls 3, displays 40,
// products 2000, tags 440, walker parts 120, bulbs 12) and 440 TextMeshes, so changing a loop
// bound changes the load being measured.
StoreScene BuildStoreScene(World& world) {
  StoreScene stats;
  RenderSystem* rs = world.GetSystem<RenderSystem>();
  auto sky = std::make_shared<SkyMaterial>();
  sky->SetTexture("_Texture1", Texture::SkyGradient({0.3f, 0.55f, 0.92f, 1}, {0.82f, 0.9f, 0.98f, 1},
                                                   {0.45f, 0.47f, 0.42f, 1}, {1.f, 0.95f, 0.8f, 0.5f}));
  // Without a RenderSystem the sky and ambient settings are skipped, but the objects are still
  // built.
  if (rs) {
    rs->settings().sky = sky;
    rs->settings().ambientColor = {0.52f, 0.55f, 0.62f, 1};
  }

  auto mat = [](Color c) { return Material::Create(c); };
  const MaterialPtr white = mat(Colors::White);  // vertex colours carry the look
  const MaterialPtr floorMat = mat({0.86f, 0.84f, 0.8f, 1});
  floorMat->texture = Texture::Checker({1, 1, 1, 1}, {0.9f, 0.9f, 0.92f, 1}, 2, 4);
  floorMat->texture->filter = TextureFilter::Nearest;
  const MaterialPtr wallMat = mat({0.95f, 0.92f, 0.85f, 1});

  // Floor 20 × 30 m and walls; the ceiling is open so the sun reaches in.
  GameObject* floor = world.CreateObject("Floor");
  Mesh floorMesh = P::Plane(20.f, 30.f, 1);
  // Scaling by the floor's size turns a 0 to 1 UV span into one texture repeat per metre. It has
  // to happen before the mesh is moved into Share below.
  for (Vec2& uv : floorMesh.uvs) uv *= Vec2(20.f, 30.f);
  floor->AddComponent<MeshRenderer>(Share(std::move(floorMesh)), floorMat)->castShadows = false;
  const MeshPtr wallLong = Share(P::Box({0.2f, 3.f, 30.f}));
  const MeshPtr wallShort = Share(P::Box({20.f, 3.f, 0.2f}));
  for (float x : {-10.f, 10.f}) {
    GameObject* w = world.CreateObject("Wall");
    w->transform.localPosition = {x, 1.5f, 0};
    w->AddComponent<MeshRenderer>(wallLong, wallMat);
  }
  // The side at z = 15 gets no wall; the camera stands just inside it at z = 13.
  GameObject* backWall = world.CreateObject("Wall");
  backWall->transform.localPosition = {0, 1.5f, -15.f};
  backWall->AddComponent<MeshRenderer>(wallShort, wallMat);

  // 40 displays in 5 rows of 8 (two back to back per aisle slot), 50 products each.
  const std::vector<MeshPtr> products = ProductMeshes();
  const MeshPtr shelf = ShelfMesh();
  const MeshPtr tagMesh = Share(P::Box({0.16f, 0.07f, 0.01f}));
  const MaterialPtr tagMat = mat(Colors::White);
  int kind = 0;
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 8; ++col) {
      GameObject* d = world.CreateObject("Display");
      // Columns 0 and 1 share x = -7, columns 2 and 3 share x = -3.5, and so on. The shelf is 0.28
      // deep behind its origin, so the 0.3 offsets leave 0.04 between the two backs.
      const bool facing = col % 2 == 0;
      // Pairs stand back to back: one faces the aisle in front, the other the aisle behind.
      d->transform.localPosition = {-7.f + 3.5f * float(col / 2), 0, -11.f + float(row) * 5.f + (facing ? 0.3f : -0.3f)};
      d->transform.localRotation = QuatFromYaw(facing ? 0.f : 180.f);
      d->AddComponent<MeshRenderer>(shelf, white);
      ++stats.displays;
      for (int level = 0; level < 4; ++level) {
        const int slots = level == 3 ? 2 : 3;
        const int perSlot = level == 3 ? 7 : 4;  // 3 × 3 × 4 + 2 × 7 = 50 per display
        // 40 displays of 50 reach exactly 2000, so the cap does not cut in at this size. In a
        // larger layout it would also end the slot loop, leaving later displays without products
        // or tags.
        for (int s = 0; s < slots && stats.products < 2000; ++s) {
          // The counter runs on across displays. Each has 11 slots and there are 8 looks, so the
          // first display starts at look 0 and the second at look 3.
          const MeshPtr& pm = products[std::size_t(kind++ % int(products.size()))];
          // Three slots land at -0.66, 0 and 0.66, two at -0.66 and 0.66. The max keeps a single
          // slot from dividing by zero.
          const float slotX = -0.66f + s * (1.32f / std::max(slots - 1, 1));
          for (int i = 0; i < perSlot && stats.products < 2000; ++i) {
            GameObject* p = world.CreateObject("Product", &d->transform);
            // Centres the row on its slot: four items sit at -0.15, -0.05, 0.05 and 0.15 from
            // slotX. Seven reach 0.3 either way, so the outermost centre is at 0.96, inside the
            // shelf's half width of 1.
            p->transform.localPosition = {slotX + 0.1f * (float(i) - float(perSlot - 1) * 0.5f), 0.135f + level * 0.45f, 0.05f};
            p->AddComponent<MeshRenderer>(pm, white);
            ++stats.products;
          }
          GameObject* tag = world.CreateObject("PriceTag", &d->transform);
          // The boards end at z = 0.26 and the tag's back is at 0.265, so it hangs just clear of
          // the edge.
          tag->transform.localPosition = {slotX, 0.1f + level * 0.45f, 0.27f};
          tag->AddComponent<MeshRenderer>(tagMesh, tagMat)->castShadows = false;
          GameObject* text = world.CreateObject("Price", &tag->transform);
          // The tag's face is 0.005 from its centre; the extra 1 mm keeps the text from fighting
          // with it for depth.
          text->transform.localPosition = {0, 0, 0.006f};
          // The counter has already moved on here, so the first tag reads $2.11. Cents run from 10
          // to 99 and need no zero padding.
          text->AddComponent<TextMesh>("$" + std::to_string(1 + (kind % 9)) + "." + std::to_string(10 + kind % 90),
                                       Colors::Black, 0.045f);
          ++stats.tags;
        }
      }
    }
  // 20 walkers: body, head, arms and legs as separate parts (they animate).
  const MeshPtr body = Share(P::Capsule(0.22f, 0.8f, 12, 8));
  const MeshPtr head = Share(P::Sphere(0.13f, 12, 8));
  const MeshPtr limb = Share(P::Capsule(0.06f, 0.7f, 8, 4));
  const MaterialPtr skin = mat({0.95f, 0.78f, 0.62f, 1});
  const MaterialPtr pants = mat({0.25f, 0.3f, 0.45f, 1});
  const Color shirts[4] = {{0.9f, 0.35f, 0.3f, 1}, {0.3f, 0.7f, 0.45f, 1}, {0.95f, 0.8f, 0.3f, 1}, {0.5f, 0.45f, 0.85f, 1}};
  std::vector<MaterialPtr> shirtMats;
  for (const Color& c : shirts) shirtMats.push_back(mat(c));
  for (int i = 0; i < 20; ++i) {
    GameObject* w = world.CreateObject("Walker");
    // Gives five walkers in each of four rows, at z = -9.5, -4.5, 0.5 and 5.5, which fall in the
    // gaps between display rows.
    w->transform.localPosition = {-8.7f + 3.5f * float(i % 5), 0.f, -12.f + 5.f * float(i / 5) + 2.5f};
    GameObject* b = world.CreateObject("Body", &w->transform);
    b->transform.localPosition = {0, 1.15f, 0};
    b->AddComponent<MeshRenderer>(body, shirtMats[std::size_t(i % 4)]);
    GameObject* h = world.CreateObject("Head", &w->transform);
    h->transform.localPosition = {0, 1.7f, 0};
    h->AddComponent<MeshRenderer>(head, skin);
    for (float side : {-1.f, 1.f}) {
      GameObject* arm = world.CreateObject("Arm", &w->transform);
      arm->transform.localPosition = {0.29f * side, 1.2f, 0};
      arm->AddComponent<MeshRenderer>(limb, skin);
      GameObject* leg = world.CreateObject("Leg", &w->transform);
      leg->transform.localPosition = {0.1f * side, 0.38f, 0};
      leg->AddComponent<MeshRenderer>(limb, pants);
      // Legs go in as pairs, side -1 then side 1, walker by walker. AnimateStoreScene recovers
      // walker and side from the index, so this order must hold.
      stats.legs.push_back(&leg->transform);
    }
    ++stats.walkers;
    stats.walkerRoots.push_back(&w->transform);
  }

  // Sun, lamps, and the player's view from the entrance.
  GameObject* sunObj = world.CreateObject("Sun");
  sunObj->transform.localRotation = QuatFromEuler({-50.f, -40.f, 0.f});
  Light* sun = sunObj->AddComponent<Light>(LightType::Directional);
  sun->color = {1.f, 0.96f, 0.88f, 1};
  sun->intensity = 0.85f;
  const MeshPtr bulb = Share(P::Sphere(0.12f, 10, 6));
  const MaterialPtr bulbMat = mat({1.f, 0.95f, 0.8f, 1});
  // The light sits inside its bulb, so the outer surface faces away from it and would get nothing
  // from its own lamp if shaded.
  bulbMat->unlit = true;
  for (int i = 0; i < 12; ++i) {
    GameObject* lamp = world.CreateObject("Lamp");
    lamp->transform.localPosition = {-6.f + 6.f * float(i % 3), 2.8f, -12.f + 7.f * float(i / 3)};
    Light* l = lamp->AddComponent<Light>(LightType::Point);
    l->color = {1.f, 0.9f, 0.75f, 1};
    l->intensity = 0.5f;
    l->range = 7.f;
    lamp->AddComponent<MeshRenderer>(bulb, bulbMat)->castShadows = false;
    ++stats.lamps;
  }
  GameObject* cam = world.CreateObject("PlayerCamera");
  // x = -1.75 is midway between the display columns at -3.5 and 0, so the view runs down a clear
  // lane through all five rows.
  cam->transform.localPosition = {-1.75f, 1.6f, 13.f};
  cam->transform.LookAt({-1.75f, 1.1f, 0.f});
  cam->AddComponent<Camera>(60.f);
  return stats;
}

void AnimateStoreScene(StoreScene& scene, float time) {
  // Swing the legs and sway each walker along its aisle.
  for (std::size_t i = 0; i < scene.legs.size(); ++i) {
    const float side = i % 2 ? 1.f : -1.f;
    // The two legs of a walker share a phase and take opposite signs, so one swings forward as the
    // other goes back, by up to 0.5 radians. Neighbouring walkers are one radian apart, which
    // keeps them out of step.
    scene.legs[i]->localRotation = glm::angleAxis(std::sin(time * 6.f + float(i / 2)) * 0.5f * side, Axis::Right);
  }
  for (std::size_t i = 0; i < scene.walkerRoots.size(); ++i)
    scene.walkerRoots[i]->localPosition.x += std::sin(time * 0.7f + float(i)) * 0.01f;
}

}  // namespace tb::bench
