// StoreLayout: the store scene built in code, and typed access to every part and point of it.
//
//   ModelLibrary models(specs);
//   StoreContent content{&models, &catalogue};
//   StoreLayout store = BuildStore(world, content);
//   store.deliveryPoint->Position();          // or world.Find("DeliveryPoint")
//
// BuildStore makes the building (floor tagged and layered "Floor", walls, the storefront with its
// windows and sliding door, roof and ceiling lights), the parts each store section switches, the
// outside (sidewalk, car park, road, trees, street lamps), the sky sets and the sun, and places the
// fittings: the default displays of a new game, two checkout counters, the computer desk with the
// radio, the open/closed sign, the newspaper stand and the trash bin. Static parts get colliders
// and navigation sources; the displays get their colliders, slot targets and walkers' obstacles.
// Every named point is an empty object with a unique name (listed in StorePointNames()).
//
// The game's components (Display, DisplaySlot, Checkout, Computer, TrashBin, ...) are not added
// here: the anchors below are what they need, and the game's assembly attaches them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "content/models/CounterModels.h"
#include "content/models/FurnitureModels.h"
#include "content/models/PropModels.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"

#include "core/Catalogue.h"

namespace tb {

class Camera;
class Catalogue;
class GameObject;
class Light;
class ModelLibrary;
class Transform;
class World;

// One of the four skies of the day, with the light that goes with it.
struct SkySet {
  TexturePtr texture;
  Color ambient{1.f};
  Color light{1.f};
};

struct SkySets {
  SkySet night, day, sunset, sunrise;
};

// A furniture piece standing in the store as built (a display, or a decorative piece).
struct FurniturePlacement {
  int furnitureID = -1;           // the catalogue piece with this model (-1 when none)
  std::string model;
  GameObject* object = nullptr;   // the piece standing in the store
  FurnitureAnchors anchors;
};
using DisplayPlacement = FurniturePlacement;

struct CheckoutPoints {
  GameObject* object = nullptr;   // the counter ("Checkout0", "Checkout1")
  CounterAnchors counter;
  std::vector<Transform*> queueSpots;  // spot 0 at the counter, the rest behind it
  Transform* leave = nullptr;          // where the player is put after serving
  GameObject* viewCamera = nullptr;    // the serving view: an inactive object with a Camera
};

struct ComputerPoints {
  GameObject* object = nullptr;
  ComputerAnchors desk;
  GameObject* viewCamera = nullptr;  // inactive object with a Camera at the computer's view
  Transform* leave = nullptr;
};

struct TrashBinPoints {
  GameObject* object = nullptr;
  TrashBinAnchors bin;
};

struct NewspaperPoints {
  GameObject* object = nullptr;
  NewspaperAnchors stand;
};

struct StoreSignPoints {
  GameObject* object = nullptr;
  StoreSignAnchors sign;
};

// What a store section switches when it is the last one bought: objects to hide, objects to show.
struct SectionParts {
  int ID = 0;
  std::string name;
  std::vector<GameObject*> disableObjectList;
  std::vector<GameObject*> enableObjectList;
};

struct TutorialPoints {
  Transform* boxSpawn = nullptr;
  Transform* display = nullptr;
  Transform* bin = nullptr;
  Transform* storeSign = nullptr;
  Transform* checkout = nullptr;
  Transform* computer = nullptr;
};

struct StoreLayout {
  GameObject* root = nullptr;
  GameObject* floor = nullptr;            // the base floor: tag "Floor", layer "Floor"
  std::vector<GameObject*> floors;        // every floor piece (base and sections)
  std::vector<DisplayPlacement> defaultDisplays;    // the displays of a new game
  std::vector<FurniturePlacement> defaultFurniture;  // the other pieces of a new game (rug, plants ...)
  std::vector<CheckoutPoints> checkouts;
  ComputerPoints computer;
  GameObject* radio = nullptr;
  NewspaperPoints newspaper;
  StoreSignPoints storeSign;
  TrashBinPoints trashBin;
  Transform* deliveryPoint = nullptr;
  std::vector<Transform*> entryPoints;    // outside, where customers appear
  Transform* doorPoint = nullptr;         // just outside the door
  Transform* exitPoint = nullptr;         // outside, where leaving walkers vanish
  std::vector<Transform*> restockerSpawnPoints;  // eight
  Transform* boxThrowSpot = nullptr;
  Transform* giftSpot = nullptr;
  TutorialPoints tutorial;
  Transform* playerStart = nullptr;
  GameObject* priceCamera = nullptr;      // the set-price view: an inactive object with a Camera
  std::vector<GameObject*> lamps;         // lights for the night (NightLight's list), on as built
  SkySets sky;
  SkyMaterialPtr skyMaterial;             // showing the day sky
  Light* sun = nullptr;
  std::vector<SectionParts> sections;     // one per catalogue section, in catalogue order
  GameObject* door = nullptr;             // the sliding door
};

struct StoreContent {
  ModelLibrary* models = nullptr;         // required
  const Catalogue* catalogue = nullptr;   // furniture ids of the default displays, the sections
  bool defaultDisplays = true;            // place the new game's displays and other pieces
};

// Builds the whole store into `world`. Also sets the render system's sky, sun and ambient light
// when the world has one.
StoreLayout BuildStore(World& world, const StoreContent& content);

// The furniture models of the fittings a new game's store stands with (displays first), each
// with what it is for; the catalogue must hold a piece of each (CheckFurnitureModels).
std::vector<RequiredFurnitureModel> DefaultFittingModels();

// The names of every point BuildStore makes (for scripts: world.Find(name)).
std::vector<std::string> StorePointNames();

// The store's own areas, in metres (floor at y = 0): the base hall, and the outside approach.
Bounds BaseHallArea();

}  // namespace tb
