// Small worlds for the stock, pricing and furniture tests.
//
// A fixture catalogue of five products (three display kinds, three box sizes) and four furniture
// pieces (a two-slot shelf, a fridge with a door, a freezer and a plant), templates built in code
// (boxes with lid clips, displays with slot volumes and price tags), and a StockGame: one world
// with the stock's managers made by the game's start-up (GameStartup, in its order), a player (camera, interaction and hold controllers, the box
// interaction) and whatever the test adds. A StockGame is made on a save store, so a test can play,
// save, throw the world away and start a second one on the same store.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/game/GameAssembly.h"
#include "core/Definitions.h"
#include "core/GameState.h"
#include "core/IDManager.h"
#include "core/MoneyController.h"
#include "core/SaveController.h"
#include "furniture/AnimatedFurniture.h"
#include "furniture/Furniture.h"
#include "furniture/FurnitureGenerator.h"
#include "furniture/FurnitureInteraction.h"
#include "furniture/FurnitureManager.h"
#include "platform/animation/Animation.h"
#include "platform/animation/AnimationClip.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Outline.h"
#include "platform/save/SaveStore.h"
#include "platform/save/save_test_support.h"
#include "platform/script/ScriptSystem.h"
#include "platform/ui/UISystem.h"
#include "player/HoldController.h"
#include "player/InteractionController.h"
#include "player/PlayerController.h"
#include "pricing/PriceController.h"
#include "progression/TutorialManager.h"
#include "kit/SoundController.h"
#include "kit/NotificationController.h"
#include "stock/AnimationUtility.h"
#include "stock/Box.h"
#include "stock/BoxGenerator.h"
#include "stock/BoxInteraction.h"
#include "stock/BoxManager.h"
#include "stock/Display.h"
#include "stock/DisplayManager.h"
#include "stock/DisplaySlot.h"
#include "stock/PriceTag.h"
#include "stock/Product.h"
#include "stock/TrashBin.h"
#include "stock/TrashBinManager.h"

namespace tb::stocktest {

inline constexpr float kFrame = 1.f / 60.f;
inline constexpr float kEyeHeight = 1.6f;
inline constexpr float kLidOpenSeconds = 0.4f;
inline constexpr float kLidCloseSeconds = 0.3f;

// Product ids of the fixture catalogue.
enum : int { FLAKES = 1, MILK = 2, PEAS = 3, RINGS = 4, MINTS = 5 };
// Furniture ids.
enum : int { SHELF = 10, FRIDGE = 11, FREEZER = 12, PLANT = 20 };

inline GridLayout Grid(int count, int columns, int rows, int layers, Vec3 spacing) {
  GridLayout g;
  g.productCount = count;
  g.dimension = {columns, rows};
  g.layers = layers;
  g.spacing = spacing;
  return g;
}

// A slot: a trigger volume on the DisplaySlot layer, an outline, a price tag and a pricing viewpoint.
inline DisplaySlot* BuildSlot(GameObject& display, int index, Vec3 localPosition) {
  World& world = display.world();
  GameObject* slotObject = world.CreateObject("Slot" + std::to_string(index), &display.transform);
  slotObject->transform.localPosition = localPosition;
  slotObject->SetLayer(world.layers().NameToLayer(LayerNames::DisplaySlot));
  auto* volume = slotObject->AddComponent<BoxCollider>(Vec3(0.9f, 0.35f, 0.4f));
  volume->SetTrigger(true);
  slotObject->AddComponent<Outline>();
  GameObject* tagObject = world.CreateObject("PriceTag", &slotObject->transform);
  tagObject->transform.localPosition = Vec3(0.f, -0.17f, 0.21f);
  GameObject* info = world.CreateObject("Info", &tagObject->transform);
  GameObject* none = world.CreateObject("NoProduct", &tagObject->transform);
  auto* tag = tagObject->AddComponent<PriceTag>();
  tag->productInfoObject = info;
  tag->noProductObject = none;
  GameObject* view = world.CreateObject("SetPriceView", &slotObject->transform);
  view->transform.localPosition = Vec3(0.f, 0.1f, 0.9f);
  auto* slot = slotObject->AddComponent<DisplaySlot>();
  slot->priceTag = tag;
  slot->priceTagObject = tagObject;
  slot->setPriceTransform = &view->transform;
  slot->displayHeight = index == 0 ? DisplayHeight::HIGH : DisplayHeight::MID;
  return slot;
}

// A display piece: a kinematic body whose solid back panel stands behind its slots (the slots face
// +Z), slot 0 at eye height and slot 1 below it, and a purchase point in front.
inline void BuildDisplay(GameObject& go, int furnitureID, FurnitureType type, bool door) {
  World& world = go.world();
  go.SetTag(Furniture::TAG);
  go.SetLayer(world.layers().NameToLayer(LayerNames::Furniture));
  go.AddComponent<Rigidbody>(40.f, true);
  go.AddComponent<BoxCollider>(Vec3(1.f, 2.f, 0.2f), Vec3(0.f, 1.f, -0.3f));
  Furniture* piece = door ? go.AddComponent<AnimatedFurniture>() : go.AddComponent<Furniture>();
  piece->furnitureID = furnitureID;
  if (door) {
    GameObject* hinge = world.CreateObject("Door", &go.transform);
    auto* anim = go.AddComponent<Animation>();
    auto open = std::make_shared<AnimationClip>(AnimatedFurniture::ANIMATION_OPEN);
    open->AddRotationEuler("Door", {{0.f, {0, 0, 0}}, {0.3f, {0, 100, 0}}});
    auto close = std::make_shared<AnimationClip>(AnimatedFurniture::ANIMATION_CLOSE);
    close->AddRotationEuler("Door", {{0.f, {0, 100, 0}}, {0.3f, {0, 0, 0}}});
    anim->AddClip(open);
    anim->AddClip(close);
    (void)hinge;
  }
  auto* display = go.AddComponent<Display>();
  display->furnitureType = type;
  GameObject* purchase = world.CreateObject("PurchasePoint", &go.transform);
  purchase->transform.localPosition = Vec3(0.f, 0.f, 0.8f);
  display->purchasePositionTransform = &purchase->transform;
  display->displaySlotArray = {BuildSlot(go, 0, Vec3(0.f, kEyeHeight, 0.f)), BuildSlot(go, 1, Vec3(0.f, 1.0f, 0.f))};
}

inline void BuildPlant(GameObject& go) {
  go.SetTag(Furniture::TAG);
  go.SetLayer(go.world().layers().NameToLayer(LayerNames::Furniture));
  go.AddComponent<Rigidbody>(5.f, true);
  go.AddComponent<BoxCollider>(Vec3(0.4f, 1.f, 0.4f), Vec3(0.f, 0.5f, 0.f));
  go.AddComponent<Furniture>()->furnitureID = PLANT;
}

// A box of `size`: a 0.3 m cube with a lid whose "Open" and "Close" clips take 0.4 s and 0.3 s.
inline void BuildBox(GameObject& go, BoxSize size) {
  World& world = go.world();
  go.SetTag(Box::TAG);
  go.SetLayer(world.layers().NameToLayer(LayerNames::Box));
  go.AddComponent<Rigidbody>(1.f);
  go.AddComponent<BoxCollider>(Vec3(0.3f));
  go.AddComponent<Outline>();
  GameObject* lid = world.CreateObject("Lid", &go.transform);
  lid->transform.localPosition = Vec3(0.f, 0.15f, 0.f);
  auto* anim = go.AddComponent<Animation>();
  auto open = std::make_shared<AnimationClip>(Box::ANIMATION_OPEN);
  open->AddRotationEuler("Lid", {{0.f, {0, 0, 0}}, {kLidOpenSeconds, {-120, 0, 0}}});
  auto close = std::make_shared<AnimationClip>(Box::ANIMATION_CLOSE);
  close->AddRotationEuler("Lid", {{0.f, {-120, 0, 0}}, {kLidCloseSeconds, {0, 0, 0}}});
  anim->AddClip(open);
  anim->AddClip(close);
  GameObject* area = world.CreateObject("ProductArea", &go.transform);
  area->transform.localPosition = Vec3(0.f, -0.1f, 0.f);
  auto* box = go.AddComponent<Box>();
  box->boxSize = size;
  box->productAreaTransform = &area->transform;
}

// The definitions and templates every world of a test shares (templates must outlive the pools).
struct FixtureCatalogue {
  std::vector<ProductSO> products;
  std::vector<FurnitureSO> furniture;
  std::vector<std::unique_ptr<Prefab>> prefabs;
  std::vector<BoxTemplate> boxTemplates;

  FixtureCatalogue() {
    products.reserve(5);
    furniture.reserve(4);
    AddProduct(FLAKES, "Crunchy", "Corn Flakes", FurnitureType::Shelf, BoxSize::_20x20x20,
               Grid(24, 4, 3, 2, {0.05f, 0.1f, 0.05f}), Grid(10, 5, 2, 1, {0.15f, 0.3f, 0.15f}), 1.0f, 1.2f, 3.0f, 2.0f);
    AddProduct(MILK, "Fresh", "Milk", FurnitureType::Fridge, BoxSize::_20x20x10, Grid(6, 3, 2, 1, {0.06f, 0.1f, 0.06f}),
               Grid(8, 4, 2, 1, {0.2f, 0.3f, 0.15f}), 0.8f, 1.0f, 2.5f, 1.5f);
    AddProduct(PEAS, "Frosty", "Peas", FurnitureType::Freezer, BoxSize::_15x15x15, Grid(4, 2, 2, 1, {0.06f, 0.1f, 0.06f}),
               Grid(6, 3, 2, 1, {0.25f, 0.3f, 0.15f}), 1.5f, 1.6f, 4.0f, 2.5f);
    AddProduct(RINGS, "Crunchy", "Oat Rings", FurnitureType::Shelf, BoxSize::_20x20x20, Grid(8, 4, 2, 1, {0.05f, 0.1f, 0.05f}),
               Grid(12, 6, 2, 1, {0.13f, 0.3f, 0.15f}), 1.1f, 1.3f, 3.5f, 2.2f);
    AddProduct(MINTS, "Tiny", "Mints", FurnitureType::Shelf, BoxSize::_8x8x8, Grid(10, 5, 2, 1, {0.02f, 0.1f, 0.02f}),
               Grid(10, 5, 2, 1, {0.15f, 0.3f, 0.15f}), 0.2f, 0.3f, 1.0f, 0.5f);
    AddFurniture(SHELF, "Shelf", [](GameObject& go) { BuildDisplay(go, SHELF, FurnitureType::Shelf, false); });
    AddFurniture(FRIDGE, "Fridge", [](GameObject& go) { BuildDisplay(go, FRIDGE, FurnitureType::Fridge, true); });
    AddFurniture(FREEZER, "Freezer", [](GameObject& go) { BuildDisplay(go, FREEZER, FurnitureType::Freezer, false); });
    AddFurniture(PLANT, "Plant", [](GameObject& go) { BuildPlant(go); });
    for (BoxSize size : {BoxSize::_20x20x20, BoxSize::_20x20x10, BoxSize::_15x15x15, BoxSize::_8x8x8}) {
      prefabs.push_back(std::make_unique<Prefab>(Prefab{"Box" + std::string(EnumName(size)), [size](GameObject& go) { BuildBox(go, size); }}));
      boxTemplates.push_back({size, prefabs.back().get()});
    }
  }

  void AddProduct(int id, std::string type, std::string name, FurnitureType kind, BoxSize boxSize, GridLayout inBox,
                  GridLayout inDisplay, float base, float min, float max, float market) {
    prefabs.push_back(std::make_unique<Prefab>(Prefab{name, [](GameObject& go) {
                                                        go.AddComponent<Outline>();
                                                        go.AddComponent<Product>();
                                                      }}));
    ProductSO p;
    p.ID = id;
    p.product = prefabs.back().get();
    p.productType = std::move(type);
    p.productName = std::move(name);
    p.productIcon = 100 + id;
    p.basePrice = base;
    p.minPrice = min;
    p.maxPrice = max;
    p.marketPrice = market;
    p.gridLayoutInBox = inBox;
    p.gridLayoutInDisplay = inDisplay;
    p.boxSize = boxSize;
    p.furnitureType = kind;
    products.push_back(std::move(p));
  }

  void AddFurniture(int id, std::string name, std::function<void(GameObject&)> build) {
    prefabs.push_back(std::make_unique<Prefab>(Prefab{name, std::move(build)}));
    FurnitureSO f;
    f.ID = id;
    f.furniture = prefabs.back().get();
    f.furnitureName = std::move(name);
    f.holdsProducts = id != PLANT;
    furniture.push_back(std::move(f));
  }

  const ProductSO& Find(int id) const {
    for (const ProductSO& p : products)
      if (p.ID == id) return p;
    throw std::runtime_error("no fixture product " + std::to_string(id));
  }
  const Prefab& FurnitureTemplate(int id) const {
    for (const FurnitureSO& f : furniture)
      if (f.ID == id) return *f.furniture;
    throw std::runtime_error("no fixture furniture " + std::to_string(id));
  }
};

inline std::shared_ptr<const AudioClip> Tone(const std::string& name) {
  std::vector<float> samples(2000, 0.2f);
  return AudioClip::FromFloat(name, samples, 1, 8000);
}

struct GameOptions {
  // Displays standing in the scene for a new game, by furniture id, each at its position.
  std::vector<std::pair<int, Vec3>> defaultDisplays{{SHELF, Vec3(0.f, 0.f, -1.5f)}};
  std::vector<std::pair<int, Vec3>> defaultFurniture{};
  int tutorialStep = 13;  // the tutorial is over unless a test says otherwise
  bool withUi = false;    // add the widget system (headless) for screen tests
  bool withScript = false;  // add the script system (first, as the game does)
  bool withBody = false;    // give the player a body and a PlayerController (needs a floor)
};

// One world of the game with the stock managers, made by the game's start-up in its order.
struct StockGame {
  World world{7};
  ScriptSystem* script = nullptr;
  InputSystem* input = nullptr;
  PhysicsSystem* physics = nullptr;
  AudioSystem* audio = nullptr;
  UISystem* ui = nullptr;
  GameObject* game = nullptr;
  SaveController* save = nullptr;
  IDManager* ids = nullptr;
  NotificationController* notifications = nullptr;
  SoundController* sound = nullptr;
  BoxGenerator* boxGenerator = nullptr;
  FurnitureGenerator* furnitureGenerator = nullptr;
  PriceController* prices = nullptr;
  DisplayManager* displays = nullptr;
  BoxManager* boxes = nullptr;
  FurnitureManager* furniture = nullptr;
  TrashBinManager* bins = nullptr;
  TutorialManager* tutorial = nullptr;
  std::vector<Display*> defaultDisplays;
  std::vector<Furniture*> defaultFurniture;
  GameObject* player = nullptr;
  GameObject* camera = nullptr;
  InteractionController* interaction = nullptr;
  HoldController* hold = nullptr;
  BoxInteraction* boxInteraction = nullptr;
  FurnitureInteraction* furnitureInteraction = nullptr;
  std::vector<OnDisplayMessageEventArgs> messages;
  Subscription messageSubscription;
  SoundSO soundSet;

  StockGame(SaveStore& store, const FixtureCatalogue& catalogue, const GameOptions& options = {}) {
    if (options.withScript) script = world.AddSystem<ScriptSystem>();
    EngineOptions engine;
    engine.pumpEvents = false;
    engine.services = false;
    engine.navigation = false;
    engine.audioSettings.headless = true;
    engine.render = false;
    engine.ui = options.withUi;
    const EngineSystems systems = AddEngineSystems(world, engine);
    input = systems.input;
    physics = systems.physics;
    audio = systems.audio;
    ui = systems.ui;

    for (int i = 0; i < kAudioNameCount; ++i) soundSet.soundAudioClipArray.push_back(Tone(AudioNameText(static_cast<AudioName>(i))));
    GameContent content;
    content.sounds = soundSet;
    content.boxTemplates = catalogue.boxTemplates;
    GameStartup startup(world, store, nullptr, std::move(content),
                        {GamePart::Notifications, GamePart::Sound, GamePart::Animations, GamePart::Generators, GamePart::Prices,
                         GamePart::Displays, GamePart::Boxes, GamePart::Furniture, GamePart::TrashBin, GamePart::Tutorial});
    const GameStateManagers state = startup.AddGameState();
    save = state.save;
    save->Tutorial.Step = options.tutorialStep;
    ids = state.ids;
    for (const ProductSO& p : catalogue.products) ids->productList.push_back(&p);
    for (const FurnitureSO& f : catalogue.furniture) ids->furnitureList.push_back(&f);
    game = &startup.AddManagers();
    notifications = NotificationController::Instance;
    sound = SoundController::Instance;
    boxGenerator = BoxGenerator::Instance;
    furnitureGenerator = FurnitureGenerator::Instance;
    prices = PriceController::Instance;

    // The scene's own fittings, built before the managers that record or replace them.
    for (const auto& [id, position] : options.defaultDisplays) {
      GameObject* go = SceneObject("Display" + std::to_string(id), position,
                                   [&](GameObject& g) { catalogue.FurnitureTemplate(id).build(g); });
      defaultDisplays.push_back(go->GetComponent<Display>());
    }
    for (const auto& [id, position] : options.defaultFurniture) {
      GameObject* go = SceneObject("Piece" + std::to_string(id), position,
                                   [&](GameObject& g) { catalogue.FurnitureTemplate(id).build(g); });
      defaultFurniture.push_back(go->GetComponent<Furniture>());
    }
    StoreComponents fittings;
    fittings.defaultDisplays = defaultDisplays;
    fittings.defaultFurniture = defaultFurniture;
    startup.AddStoreManagers(std::move(fittings));
    displays = DisplayManager::Instance;
    boxes = BoxManager::Instance;
    furniture = FurnitureManager::Instance;
    bins = TrashBinManager::Instance;
    tutorial = TutorialManager::Instance;
    messageSubscription = notifications->OnDisplayMessage.Scoped([this](const OnDisplayMessageEventArgs& m) { messages.push_back(m); });

    // The player at the origin facing -Z: camera at eye height, hands in front of it.
    player = world.CreateObject("Player");
    player->SetLayer(world.layers().NameToLayer(LayerNames::Player));
    camera = world.CreateObject("Main Camera", &player->transform);
    camera->transform.localPosition = Vec3(0.f, kEyeHeight, 0.f);
    camera->AddComponent<Camera>();
    GameObject* holder = world.CreateObject("Holder", &camera->transform);
    holder->transform.localPosition = Vec3(0.f, -0.35f, -0.6f);
    interaction = player->AddComponent<InteractionController>();
    interaction->mainCameraTransform = &camera->transform;
    boxInteraction = player->AddComponent<BoxInteraction>();
    boxInteraction->mainCamTransform = &camera->transform;
    furnitureInteraction = player->AddComponent<FurnitureInteraction>();
    hold = player->AddComponent<HoldController>();
    hold->holderTransform = &holder->transform;
    hold->mainCamTransform = &camera->transform;
    if (options.withBody) {
      auto* body = player->AddComponent<Rigidbody>(70.f);
      body->SetFreezeRotation(true);
      player->AddComponent<CapsuleCollider>(0.3f, 1.8f, Vec3(0.f, 0.9f, 0.f));
      player->AddComponent<PlayerController>()->mainCamTransform = &camera->transform;
    }
  }

  // An object built inactive and then switched on, so every component wakes with its parts there.
  GameObject* SceneObject(const std::string& name, Vec3 position, const std::function<void(GameObject&)>& build) {
    GameObject* go = world.CreateObject(name);
    go->SetActive(false);
    go->transform.localPosition = position;
    build(*go);
    go->SetActive(true);
    return go;
  }

  // A trash bin: a static body with a lid; its discard point above it, its trash point inside.
  TrashBin* AddBin(Vec3 position) {
    GameObject* go = world.CreateObject("TrashBin");
    go->SetActive(false);
    go->transform.localPosition = position;
    go->SetLayer(world.layers().NameToLayer(LayerNames::Interactable));
    go->AddComponent<BoxCollider>(Vec3(0.6f, 0.8f, 0.6f), Vec3(0.f, 0.4f, 0.f));
    go->AddComponent<Outline>();
    GameObject* cap = world.CreateObject("Cap", &go->transform);
    cap->transform.localPosition = Vec3(0.f, TrashBin::CAP_CLOSED_HEIGHT, 0.f);
    GameObject* discard = world.CreateObject("Discard", &go->transform);
    discard->transform.localPosition = Vec3(0.f, 1.2f, 0.f);
    GameObject* trash = world.CreateObject("Trash", &go->transform);
    trash->transform.localPosition = Vec3(0.f, 0.3f, 0.f);
    auto* bin = go->AddComponent<TrashBin>();
    bin->capTransform = &cap->transform;
    bin->discardPositionTransform = &discard->transform;
    bin->trashPositionTransform = &trash->transform;
    go->SetActive(true);
    bins->trashBin = bin;
    return bin;
  }

  // A static floor whose top is at height 0.
  GameObject* AddFloor() {
    GameObject* go = world.CreateObject("Floor");
    go->SetTag("Floor");
    go->SetLayer(world.layers().NameToLayer(LayerNames::Floor));
    go->transform.localPosition = Vec3(0.f, -0.5f, 0.f);
    go->AddComponent<BoxCollider>(Vec3(40.f, 1.f, 40.f));
    return go;
  }

  void Start() {
    world.Start();
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  void Seconds(float s) { Frames(static_cast<int>(s * 60.f + 0.5f)); }

  // Turns the camera: pitch up (+) or down (-), yaw left (+), in degrees.
  void Look(float pitch, float yaw = 0.f) { camera->transform.SetLocalEulerAngles({pitch, yaw, 0.f}); }

  // A new box from the generator at `position`, set up with `product` (or empty).
  Box* NewBox(const ProductSO* product, BoxSize size, Vec3 position = Vec3(0.f, 0.2f, -1.f), bool gift = false) {
    Box* box = boxGenerator->SpawnBox(size, position, Quat(1.f, 0.f, 0.f, 0.f));
    if (box) box->Setup(product, gift);
    return box;
  }

  // Takes the box into the player's hands through the interaction framework (as a tap does).
  void PickUp(Box* box) {
    interaction->SetInteractable(box);
    interaction->Interact();
  }

  // Units of `product` put straight onto a slot (as restockers do).
  void Stock(DisplaySlot* slot, const ProductSO& product, int count) {
    for (int i = 0; i < count; ++i) slot->AddProduct(SpawnProduct(product, slot->transform()), false);
  }

  DisplaySlot* Slot(int display, int slot) const {
    Display* d = displays->DisplayAt(display);
    return d ? d->displaySlotArray[static_cast<std::size_t>(slot)] : nullptr;
  }

  // Voices of the effect started in the last frames.
  int Played(AudioName name) const {
    const AudioClip* clip = soundSet.soundAudioClipArray[static_cast<std::size_t>(name)].get();
    int n = 0;
    for (const VoiceInfo& v : audio->Voices()) n += v.clip == clip ? 1 : 0;
    return n;
  }

  const OnDisplayMessageEventArgs* LastMessage() const { return messages.empty() ? nullptr : &messages.back(); }

  // Taps the on-screen button with this label (the widget system must be there).
  bool Press(const std::string& label) {
    auto p = ui ? ui->FindButton(label) : std::nullopt;
    if (!p) return false;
    input->Scripted().Tap(*p);
    Frames(4);
    return true;
  }
  // Holds a finger on the button for `seconds`.
  bool Hold(const std::string& label, float seconds) {
    auto p = ui ? ui->FindButton(label) : std::nullopt;
    if (!p) return false;
    input->Scripted().Press(*p, seconds);
    return true;
  }
};

// A test with a save store in a fresh folder, the fixture catalogue and one game at a time.
class StockTest : public ::testing::Test {
 protected:
  StockGame& NewGame(const GameOptions& options = {}) {
    g.reset();
    g = std::make_unique<StockGame>(store, catalogue, options);
    return *g;
  }
  // Saves the game and starts a second one on the same store (the player quits and comes back).
  StockGame& Restart(const GameOptions& options = {}) {
    g->save->Save();
    return NewGame(options);
  }
  const ProductSO& P(int id) const { return catalogue.Find(id); }

  testing_support::TempDir dir;
  SaveStore store{dir.path()};
  FixtureCatalogue catalogue;
  std::unique_ptr<StockGame> g;
};

}  // namespace tb::stocktest
