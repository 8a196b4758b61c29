/*
 * Assembles the store scene and returns pointers to its parts in a StoreLayout. BuildStore runs in
 * one pass: building and exterior first, then section toggles, fittings, named points, and finally
 * sky and sun. Fittings follow one pattern: create a child object, let a model builder fill it and
 * return anchors, then use those anchors for colliders, cameras and spots. The placement tables at
 * the top drive the default fittings, the name list and the list of required models together.
 */
#include <algorithm>
#include <cmath>

#include "content/models/ModelLibrary.h"
#include "content/models/Palette.h"
#include "content/models/ShapeBuilder.h"
#include "content/models/Signs.h"
#include "content/store/Building.h"
#include "content/store/Exterior.h"
#include "content/models/ContentPrefabs.h"
#include "content/store/Sky.h"
#include "content/store/StoreLayout.h"
#include "core/Catalogue.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshSurfaceSource.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

namespace tb {

namespace {

namespace C = StoreColors;

// Where the fittings of a new game stand, and which way they face (yaw, degrees).
struct Placement {
  // The same string selects the model to build and is compared with the catalogue's model names to
  // find the furniture ID.
  const char* model;
  Vec3 position;
  float yaw;
};
constexpr Placement kDefaultDisplays[] = {
    {"shelf_small", {-6.75f, 0.f, -3.6f}, 90.f},
    {"shelf_small", {-6.75f, 0.f, -4.6f}, 90.f},
    {"shelf_large", {-2.6f, 0.f, -5.2f}, 0.f},
    {"freezer", {-2.6f, 0.f, -8.2f}, 0.f},
    {"fridge", {-0.6f, 0.f, -11.65f}, 0.f},
};
constexpr Placement kDefaultFurniture[] = {
    {"rug", {0.f, 0.f, -1.35f}, 0.f},
    {"basket_stand", {-3.7f, 0.f, -0.5f}, 180.f},
    {"plant", {6.45f, 0.f, -0.55f}, 0.f},
    {"plant", {-6.4f, 0.f, -11.45f}, 40.f},
    {"cactus", {3.85f, 0.f, -11.55f}, 0.f},
    {"sign_stand", {-1.1f, 0.f, -3.3f}, -20.f},
};
// BuildStore makes one counter per entry, but StorePointNames counts two with a literal, so a
// change in length has to be made there as well.
constexpr Vec3 kCheckoutPositions[] = {{2.6f, 0.f, -2.6f}, {5.2f, 0.f, -2.6f}};
constexpr int kQueueSpots = 4;
constexpr float kQueueGap = 0.85f;

// Returns the address of the transform belonging to the new object, so the pointer is good only
// while that object lives.
Transform* Point(GameObject& parent, const std::string& name, const Vec3& position, float yaw = 0.f) {
  return &AddChild(parent, name, position, QuatFromYaw(yaw))->transform;
}

GameObject* CameraObject(GameObject& parent, const std::string& name, const Vec3& position, const Quat& rotation,
                         float fov) {
  GameObject* go = AddChild(parent, name, position, rotation);
  // Switched off before the camera is added, so the new Camera lands on an object that is already
  // inactive and does not take over the view during building.
  go->SetActive(false);
  auto* cam = go->AddComponent<Camera>(fov);
  cam->nearClip = 0.03f;
  cam->blendTime = 0.35f;
  return go;
}

// Static collision boxes on `layer` for a fitting, and a blocking source so walkers go round it.
void StaticBody(GameObject& go, const std::vector<Bounds>& boxes, int layer, bool navBlock) {
  go.SetLayer(layer);
  for (const Bounds& b : boxes) {
    // The two components take their vectors in opposite order: size then centre for the collider,
    // centre then size for the navigation source. Both are Vec3, so a swap would still compile.
    go.AddComponent<BoxCollider>(b.Size(), b.Center());
    if (navBlock) go.AddComponent<NavMeshSurfaceSource>(b.Center(), b.Size(), false);
  }
}

// Gives the first piece whose model matches, so with duplicates the earlier catalogue entry wins.
// Both a null catalogue and a missing model give -1.
int FurnitureIdOf(const Catalogue* cat, std::string_view model) {
  if (!cat) return -1;
  for (const FurnitureSO& f : cat->furniture)
    if (f.model == model) return f.ID;
  return -1;
}

// Besides the signs it adds a point light in front of them and appends that to lamps, so it is
// listed with the other lights.
void BuildFacadeSign(GameObject& root, ModelLibrary& lib, std::vector<GameObject*>& lamps) {
  SignStyle name;
  name.background = C::BrandDark;
  name.ink = C::Cream;
  name.outline = 0.04f;
  name.outlineColor = C::Accent;
  name.glow = true;
  name.pixelHeight = 160;
  name.margin = 0.16f;
  // The quad and the sign picture share this size: the material gets 5.2 / 0.76, about 6.8, as its
  // aspect, which keeps the lettering in proportion to the mesh.
  const Vec2 size(5.2f, 0.76f);
  MeshPtr quad = lib.CachedMesh("facade:quad", [&] { return std::make_shared<Mesh>(Primitives::Quad(size.x, size.y)); });
  AddMeshChild(root, "FacadeSign", quad, SignMaterial(lib, "TILLBROOK", size.x / size.y, name), {0.f, 3.38f, 0.215f})
      ->castShadows = false;
  SignStyle tag;
  tag.background = C::Accent;
  tag.ink = Colors::White;
  tag.glow = true;
  tag.pixelHeight = 96;
  const Vec2 small(2.2f, 0.42f);
  MeshPtr q2 = lib.CachedMesh("facade:tag", [&] { return std::make_shared<Mesh>(Primitives::Quad(small.x, small.y)); });
  for (float x : {-4.9f, 4.9f})
    AddMeshChild(root, "FacadeTag", q2, SignMaterial(lib, x < 0 ? "FRESH FOOD" : "OPEN DAILY", small.x / small.y, tag),
                 {x, 3.38f, 0.215f})
        ->castShadows = false;
  GameObject* lamp = AddChild(root, "SignLamp", {0.f, 2.4f, 1.4f});
  auto* light = lamp->AddComponent<Light>(LightType::Point);
  light->color = C::AccentLight;
  light->intensity = 0.9f;
  light->range = 6.f;
  light->castShadows = false;
  lamps.push_back(lamp);
}

// A sign hanging from the ceiling over the counters, readable from both sides.
void BuildCheckoutSign(GameObject& parent, ModelLibrary& lib) {
  GameObject* sign = AddChild(parent, "CheckoutSign", {3.9f, 2.78f, -2.6f});
  SignStyle style;
  style.background = C::Accent;
  style.ink = Colors::White;
  style.pixelHeight = 128;
  const Vec2 size(2.4f, 0.5f);
  MeshPtr quad = lib.CachedMesh("checkoutsign:quad", [&] { return std::make_shared<Mesh>(Primitives::Quad(size.x, size.y)); });
  const MaterialPtr mat = SignMaterial(lib, "CHECKOUT", size.x / size.y, style);
  // The frame is 0.04 thick, so its faces lie at 0.02 from the centre. Both quads sit at 0.021, a
  // millimetre outside, where they cannot flicker against it. This one is turned 180 degrees to
  // face the other way.
  AddMeshChild(*sign, "Front", quad, mat, {0.f, 0.f, -0.021f}, QuatFromYaw(180.f))->castShadows = false;
  AddMeshChild(*sign, "Back", quad, mat, {0.f, 0.f, 0.021f})->castShadows = false;
  MeshPtr frame = lib.CachedMesh("checkoutsign:frame", [&] {
    ShapeBuilder b;
    b.Add(Primitives::Box({size.x + 0.06f, size.y + 0.06f, 0.04f}), Vec3(0.f), C::Charcoal);
    // The hanging rods reach from 0.27 to 0.83 above the sign's centre and the frame ends at 0.28,
    // so they sink a centimetre into it and leave no gap.
    for (float x : {-0.9f, 0.9f}) b.Add(Primitives::Box({0.015f, 0.56f, 0.015f}), {x, 0.55f, 0.f}, C::MetalDark);
    return b.Build();
  });
  AddMeshChild(*sign, "Frame", frame, lib.Material(MaterialKind::Solid));
}

}  // namespace

Bounds BaseHallArea() {
  const Zone z = BaseZone();
  return {{z.x0, 0.f, z.z0}, {z.x1, kCeilingHeight, z.z1}};
}

// These strings have to match the object names given while building. The counts 4, 8 and 2 are
// literals that mirror BuildStore, while queue spots and fittings follow the shared constants. The
// Display and Furniture names are listed in any case, though their objects are made only when
// defaultDisplays is set.
std::vector<std::string> StorePointNames() {
  std::vector<std::string> names = {"DeliveryPoint", "DoorPoint",   "ExitPoint",         "BoxThrowSpot",     "GiftSpot",
                                    "TutorialBoxSpawn", "TutorialDisplay", "TutorialBin", "TutorialStoreSign",
                                    "TutorialCheckout", "TutorialComputer", "PlayerStart", "PriceCamera",
                                    "ComputerCamera", "ComputerLeave", "Computer", "Radio", "Newspaper", "StoreSign",
                                    "TrashBin", "Sun", "Floor"};
  for (int i = 0; i < 4; ++i) names.push_back("EntryPoint" + std::to_string(i));
  for (int i = 0; i < 8; ++i) names.push_back("RestockerSpawn" + std::to_string(i));
  for (int c = 0; c < 2; ++c) {
    const std::string p = "Checkout" + std::to_string(c);
    names.push_back(p);
    names.push_back(p + ".Leave");
    names.push_back(p + ".View");
    for (int q = 0; q < kQueueSpots; ++q) names.push_back(p + ".Queue" + std::to_string(q));
  }
  for (std::size_t d = 0; d < std::size(kDefaultDisplays); ++d) names.push_back("Display" + std::to_string(d));
  for (std::size_t d = 0; d < std::size(kDefaultFurniture); ++d) names.push_back("Furniture" + std::to_string(d));
  return names;
}

// Lists each model once, at its first appearance: the five displays give four entries because
// shelf_small stands twice, and the six furniture pieces give five because plant does.
std::vector<RequiredFurnitureModel> DefaultFittingModels() {
  std::vector<RequiredFurnitureModel> out;
  auto add = [&out](const char* model, const char* kind) {
    for (const RequiredFurnitureModel& r : out)
      if (r.model == model) return;
    out.push_back({model, kind});
  };
  for (const Placement& p : kDefaultDisplays) add(p.model, "display");
  for (const Placement& p : kDefaultFurniture) add(p.model, "furniture piece");
  return out;
}

StoreLayout BuildStore(World& world, const StoreContent& content) {
  StoreLayout s;
  // Without a model library the result is a default layout with a null root, and the world has not
  // been touched. Callers can test root.
  if (!content.models) return s;
  ModelLibrary& lib = *content.models;
  Layers& layers = world.layers();
  const int interactable = layers.NameToLayer(LayerNames::Interactable);
  const int defaultLayer = layers.NameToLayer(LayerNames::Default);
  // Slot aiming boxes are for rays only: they touch nothing.
  const int slotLayer = layers.NameToLayer(LayerNames::DisplaySlot);
  // This changes the collision table of the whole world, not just of the store's objects.
  for (int l = 0; l < Layers::kMaxLayers; ++l) layers.SetCollides(slotLayer, l, false);

  s.root = world.CreateObject("Store");
  GameObject& root = *s.root;

  // The building and the outside.
  BuildingParts building = BuildBuilding(root, lib);
  s.floor = building.baseFloor;
  s.floors = building.floors;
  s.door = building.door;
  s.lamps = building.lamps;
  ExteriorParts outside = BuildExterior(root, lib);
  // The order in lamps is building, exterior, then the facade sign's lamp.
  s.lamps.insert(s.lamps.end(), outside.lamps.begin(), outside.lamps.end());
  BuildFacadeSign(root, lib, s.lamps);

  // Sections: the k-th section of the catalogue shows stage k. Its toggle describes the whole
  // store at that stage, whatever was shown before: it hides the walls of every other stage (the
  // base hall's on a restart, the previous section's when bought in play), then shows its own.
  if (content.catalogue) {
    // stageWalls[0] belongs to the base hall and stageWalls[i + 1] to section i, so stageWalls
    // must hold at least one more entry than sectionGroups.
    const std::size_t stages = building.sectionGroups.size();
    for (std::size_t i = 0; i < content.catalogue->sections.size(); ++i) {
      const SectionSO& so = content.catalogue->sections[i];
      SectionParts parts;
      parts.ID = so.ID;
      parts.name = so.name;
      // A section beyond the built stages still gets an entry, with empty lists, so that
      // s.sections keeps the same indices as the catalogue.
      if (i < stages) {
        for (std::size_t k = 0; k < building.stageWalls.size(); ++k)
          if (k != i + 1) parts.disableObjectList.push_back(building.stageWalls[k]);
        parts.enableObjectList.push_back(building.stageWalls[i + 1]);
        // Groups add up while walls replace one another: section 1 shows groups 0 and 1, but only
        // the walls of stage 2.
        for (std::size_t k = 0; k <= i; ++k) parts.enableObjectList.push_back(building.sectionGroups[k]);
      }
      s.sections.push_back(std::move(parts));
    }
  }

  GameObject* fittings = AddChild(root, "Fittings");

  // The displays of a new game.
  if (content.defaultDisplays) {
    for (std::size_t i = 0; i < std::size(kDefaultDisplays); ++i) {
      const Placement& p = kDefaultDisplays[i];
      DisplayPlacement d;
      d.model = p.model;
      // Stays -1 when the catalogue is null or has no such model; the piece is built all the same.
      d.furnitureID = FurnitureIdOf(content.catalogue, p.model);
      d.object = AddChild(*fittings, "Display" + std::to_string(i), p.position, QuatFromYaw(p.yaw));
      // The model comes first because the body is made from the anchors it returns.
      d.anchors = BuildFurnitureModel(*d.object, p.model, lib);
      AttachFurnitureBody(*d.object, d.anchors);
      s.defaultDisplays.push_back(std::move(d));
    }
    for (std::size_t i = 0; i < std::size(kDefaultFurniture); ++i) {
      const Placement& p = kDefaultFurniture[i];
      FurniturePlacement f;
      f.model = p.model;
      f.furnitureID = FurnitureIdOf(content.catalogue, p.model);
      f.object = AddChild(*fittings, "Furniture" + std::to_string(i), p.position, QuatFromYaw(p.yaw));
      f.anchors = BuildFurnitureModel(*f.object, p.model, lib);
      AttachFurnitureBody(*f.object, f.anchors);
      s.defaultFurniture.push_back(std::move(f));
    }
  }
  BuildCheckoutSign(*fittings, lib);

  // Two checkout counters, each with its queue running back into the store.
  for (std::size_t c = 0; c < std::size(kCheckoutPositions); ++c) {
    CheckoutPoints cp;
    const std::string name = "Checkout" + std::to_string(c);
    cp.object = AddChild(*fittings, name, kCheckoutPositions[c]);
    cp.counter = BuildCheckoutCounter(*cp.object, lib);
    StaticBody(*cp.object, cp.counter.colliders, interactable, true);
    // Position() is in world space while Point places a child of fittings, so the two agree only
    // as long as Store and Fittings stand unturned at the origin.
    const Vec3 head = cp.counter.customerSpot->Position();
    // The queue runs towards -z. Spots 1, 2 and 3 lie 1.05, 1.9 and 2.75 behind the head: 0.85
    // apart, with 0.2 more between the customer being served and the first one waiting.
    for (int q = 0; q < kQueueSpots; ++q) {
      // The head faces the counter; the others face up the queue.
      const Vec3 at = head + Vec3(0.f, 0.f, -kQueueGap * float(q) - (q > 0 ? 0.2f : 0.f));
      Transform* spot = Point(*fittings, name + ".Queue" + std::to_string(q), at, q == 0 ? -90.f : 180.f);
      cp.queueSpots.push_back(spot);
    }
    cp.leave = Point(*fittings, name + ".Leave", kCheckoutPositions[c] + Vec3(0.85f, 0.f, 1.5f), 0.f);
    // The camera hangs on the counter itself and copies the anchor's local pose, which is right as
    // long as that anchor is a direct child of the counter.
    cp.viewCamera = CameraObject(*cp.object, name + ".View", cp.counter.counterView->localPosition,
                                 cp.counter.counterView->localRotation, 66.f);
    s.checkouts.push_back(std::move(cp));
  }

  // The computer desk in the back corner, the radio on it.
  s.computer.object = AddChild(*fittings, "Computer", {5.2f, 0.f, -11.55f});
  s.computer.desk = BuildComputerDesk(*s.computer.object, lib);
  // The desk goes on the default layer and only the monitor below on the interactable one, so a
  // ray limited to interactable objects meets the screen and not the desk.
  StaticBody(*s.computer.object, s.computer.desk.colliders, defaultLayer, true);
  if (GameObject* monitor = s.computer.desk.monitor) {
    monitor->SetLayer(interactable);
    monitor->AddComponent<BoxCollider>(Vec3(0.64f, 0.42f, 0.1f), Vec3(0.f, 0.36f, 0.f));
  }
  s.computer.viewCamera = CameraObject(*s.computer.object, "ComputerCamera", s.computer.desk.view->localPosition,
                                       s.computer.desk.view->localRotation, 50.f);
  s.computer.leave = Point(*fittings, "ComputerLeave", {5.2f, 0.f, -9.85f}, 180.f);
  // A child of the desk, so this offset is local to it: the radio ends up at about x 4.73, z
  // -11.72 and follows the desk when that is moved.
  s.radio = AddChild(*s.computer.object, "Radio", {-0.47f, 0.75f, -0.17f});
  const PropAnchors radio = BuildRadio(*s.radio, lib);
  // No navigation source here, since the radio stands on a desk that already blocks walkers.
  StaticBody(*s.radio, radio.colliders, interactable, false);

  // By the door: the open/closed sign and the newspaper stand, facing into the store.
  s.storeSign.object = AddChild(*fittings, "StoreSign", {-1.6f, 0.f, -0.75f}, QuatFromYaw(180.f));
  s.storeSign.sign = BuildStoreSign(*s.storeSign.object, lib);
  // The sign's collider list is split: the last box becomes the static body, and the first gives
  // its size to the board's own collider. The list must therefore not be empty, and its order
  // matters.
  StaticBody(*s.storeSign.object, {s.storeSign.sign.colliders.back()}, defaultLayer, true);
  s.storeSign.sign.board->gameObject().SetLayer(interactable);
  s.storeSign.sign.board->gameObject().AddComponent<BoxCollider>(s.storeSign.sign.colliders.front().Size());

  s.newspaper.object = AddChild(*fittings, "Newspaper", {-2.6f, 0.f, -0.5f}, QuatFromYaw(180.f));
  s.newspaper.stand = BuildNewspaperStand(*s.newspaper.object, lib);
  StaticBody(*s.newspaper.object, s.newspaper.stand.colliders, interactable, true);

  s.trashBin.object = AddChild(*fittings, "TrashBin", {-6.35f, 0.f, -0.8f}, QuatFromYaw(135.f));
  s.trashBin.bin = BuildTrashBin(*s.trashBin.object, lib);
  StaticBody(*s.trashBin.object, s.trashBin.bin.colliders, interactable, true);

  // The points.
  GameObject* points = AddChild(root, "Points");
  s.deliveryPoint = Point(*points, "DeliveryPoint", {-4.6f, 0.25f, -1.9f});
  s.giftSpot = Point(*points, "GiftSpot", {-3.3f, 0.25f, -2.5f});
  s.boxThrowSpot = Point(*points, "BoxThrowSpot", {-6.1f, 0.f, -10.6f});
  s.doorPoint = Point(*points, "DoorPoint", {0.f, 0.f, 1.1f}, 180.f);
  s.exitPoint = Point(*points, "ExitPoint", {19.2f, 0.f, 3.2f});
  // Two entries lie far to either side of the door, and two lie out in front, 8 cm below floor
  // level.
  const Vec3 entries[] = {{-18.5f, 0.f, 2.4f}, {18.5f, 0.f, 2.f}, {-7.5f, -0.08f, 12.5f}, {7.5f, -0.08f, 12.5f}};
  for (std::size_t i = 0; i < std::size(entries); ++i)
    s.entryPoints.push_back(Point(*points, "EntryPoint" + std::to_string(i), entries[i]));
  // Four rows of two: even numbers stand at x 5.6, odd ones at 6.3, and i / 2 picks the row, from
  // z -6.4 for 0 and 1 to -8.8 for 6 and 7.
  for (int i = 0; i < 8; ++i)
    s.restockerSpawnPoints.push_back(
        Point(*points, "RestockerSpawn" + std::to_string(i), {i % 2 ? 6.3f : 5.6f, 0.f, -6.4f - 0.8f * float(i / 2)}, 90.f));
  s.playerStart = Point(*points, "PlayerStart", {0.f, 0.f, -2.2f});
  // TutorialDisplay, TutorialBin and TutorialStoreSign below repeat the x and z of Display0,
  // TrashBin and StoreSign as literals, so moving one of those fittings means moving its point
  // too.
  s.tutorial.boxSpawn = Point(*points, "TutorialBoxSpawn", {-4.2f, 0.25f, -3.f});
  s.tutorial.display = Point(*points, "TutorialDisplay", {-6.75f, 2.05f, -3.6f});
  s.tutorial.bin = Point(*points, "TutorialBin", {-6.35f, 1.25f, -0.8f});
  s.tutorial.storeSign = Point(*points, "TutorialStoreSign", {-1.6f, 1.7f, -0.75f});
  s.tutorial.checkout = Point(*points, "TutorialCheckout", {2.6f, 1.75f, -2.9f});
  s.tutorial.computer = Point(*points, "TutorialComputer", {5.2f, 1.75f, -11.67f});
  // Made at the origin with no rotation, as a placeholder pose; unlike the other two cameras it
  // copies no anchor.
  s.priceCamera = CameraObject(*points, "PriceCamera", Vec3(0.f), Quat(1.f, 0.f, 0.f, 0.f), 50.f);

  // Sky and sun.
  s.sky = MakeSkySets();
  s.skyMaterial = std::make_shared<SkyMaterial>();
  // Both slots get the day texture, so the picture is the day sky whatever the blend value, until
  // one of them is replaced.
  s.skyMaterial->SetTexture("_Texture1", s.sky.day.texture);
  s.skyMaterial->SetTexture("_Texture2", s.sky.day.texture);
  s.skyMaterial->SetFloat("_Blend", 0.f);
  s.skyMaterial->SetFloat("_Exposure", 1.f);
  GameObject* sun = AddChild(root, "Sun", Vec3(0.f, 30.f, 0.f), QuatFromEuler({-52.f, -40.f, 0.f}));
  s.sun = sun->AddComponent<Light>(LightType::Directional);
  s.sun->color = s.sky.day.light;
  s.sun->intensity = 1.05f;
  s.sun->castShadows = true;
  // A world without a render system still gets the complete layout, including sky material and
  // sun; only the global settings are skipped.
  if (RenderSystem* render = world.GetSystem<RenderSystem>()) {
    RenderSettings& rs = render->settings();
    rs.sky = s.skyMaterial;
    rs.sun = s.sun;
    rs.ambientColor = s.sky.day.ambient;
    rs.fogStart = 35.f;
  }
  return s;
}

}  // namespace tb
