// Small worlds for the ordering and progression tests.
//
// A fixture catalogue (six products, a shelf and a plant, three licences, three sections and 27
// objectives whose counted ones need 2 events and which pay their own step number in energy),
// box and furniture templates built in code, and a StoreGame: one world with the game-state
// managers, sound (headless, with one long clip per effect so every effect played can be counted),
// a rewarded-ad provider that is always ready, the box, display and furniture managers, and the
// ordering and progression managers, made by the game's start-up (GameStartup, in its order). Screens are added on request. A
// StoreGame is made on a save store, so a test can play, save, throw the world away and start a
// second one on the same store.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "checkout/CheckoutInteraction.h"
#include "content/game/GameAssembly.h"
#include "core/Catalogue.h"
#include "core/GameState.h"
#include "core/IDManager.h"
#include "core/MoneyController.h"
#include "core/SaveController.h"
#include "furniture/Furniture.h"
#include "furniture/FurnitureGenerator.h"
#include "furniture/FurnitureManager.h"
#include "portal/CartTabUI.h"
#include "portal/ComputerCanvasUI.h"
#include "portal/ComputerInteractionUI.h"
#include "ordering/ComputerStoreController.h"
#include "ordering/DeliveryController.h"
#include "portal/OrderPortalUI.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectPool.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/save/SaveStore.h"
#include "platform/save/save_test_support.h"
#include "platform/script/ScriptSystem.h"
#include "platform/services/RewardedAds.h"
#include "platform/ui/UISystem.h"
#include "player/Computer.h"
#include "player/ComputerInteraction.h"
#include "progression/LicenseController.h"
#include "progression/ObjectiveManager.h"
#include "progression/ObjectiveUI.h"
#include "progression/SectionController.h"
#include "progression/StoreLevelController.h"
#include "progression/StoreLevelUI.h"
#include "progression/TutorialManager.h"
#include "progression/TutorialUI.h"
#include "services/AdsManager.h"
#include "kit/SoundController.h"
#include "kit/NotificationController.h"
#include "stock/Box.h"
#include "stock/BoxGenerator.h"
#include "stock/BoxManager.h"
#include "stock/Display.h"
#include "stock/DisplayManager.h"

namespace tb::storetest {

inline constexpr float kFrame = 1.f / 60.f;

// Product ids of the fixture catalogue.
enum : int { TOMATO = 1, PENNE = 2, COCOA = 3, CHIPS = 4, FLAKES = 5, MILK = 6 };
// Furniture ids.
enum : int { SHELF = 1, PLANT = 2 };
// Licence ids: BASICS (1, 2) is the default; SNACKS (3, 4) from level 1 for 50; DAIRY (5, 6) from
// level 2 for 150.
enum : int { BASICS = 1, SNACKS = 2, DAIRY = 3 };
// Section ids: a chain BACK_ROOM -> SIDE_AISLE -> ANNEX.
enum : int { BACK_ROOM = 1, SIDE_AISLE = 2, ANNEX = 3 };

inline std::string FixtureCatalogueJson() {
  std::string products;
  struct P {
    int id;
    const char* type;
    const char* name;
    float base;
    int perBox;
    const char* box;
    const char* kind;
  };
  const P list[] = {{TOMATO, "Canned", "Tomato", 0.8f, 9, "_15x15x15", "Shelf"},
                    {PENNE, "Pasta", "Penne", 1.1f, 8, "_20x20x10", "Shelf"},
                    {COCOA, "Sweet", "Cocoa", 0.6f, 6, "_8x8x8", "Shelf"},
                    {CHIPS, "Snack", "Chips", 1.0f, 10, "_20x20x20", "Shelf"},
                    {FLAKES, "Crunchy", "Flakes", 1.25f, 12, "_20x20x20", "Shelf"},
                    {MILK, "Fresh", "Milk", 0.9f, 6, "_20x10x7", "Fridge"}};
  for (const P& p : list) {
    if (!products.empty()) products += ",";
    products += "{\"ID\":" + std::to_string(p.id) + ",\"productType\":\"" + p.type + "\",\"productName\":\"" + p.name +
                "\",\"basePrice\":" + std::to_string(p.base) + ",\"minPrice\":1,\"maxPrice\":5,\"marketPrice\":2,\"boxSize\":\"" +
                p.box + "\",\"furnitureType\":\"" + p.kind + "\",\"gridLayoutInBox\":{\"productCount\":" + std::to_string(p.perBox) +
                ",\"dimension\":[" + std::to_string(p.perBox) + ",1]},\"gridLayoutInDisplay\":{\"productCount\":4,\"dimension\":[4,1]}}";
  }
  std::string objectives;
  for (int step = 1; step <= 27; ++step) {
    const ObjectiveType type = step <= kRequiredObjectiveCount ? RequiredObjectiveType(step) : ObjectiveType::Other;
    if (!objectives.empty()) objectives += ",";
    objectives += "{\"objective\":\"Objective " + std::to_string(step) + "\",\"info\":\"Do thing " + std::to_string(step) +
                  "\",\"type\":\"" + std::string(EnumName(type)) + "\",\"count\":2,\"energy\":" + std::to_string(step) + "}";
  }
  return R"({"products":[)" + products + R"(],
    "furniture":[{"ID":1,"typeName":"Shelf","furnitureName":"Wall Shelf","basePrice":150,"furnitureType":"Shelf","holdsProducts":true},
                 {"ID":2,"typeName":"Decor","furnitureName":"Potted Fern","basePrice":25,"furnitureType":"Shelf"}],
    "licenses":[{"ID":1,"name":"Basics","products":[1,2],"requiredStoreLevel":1,"cost":0},
                {"ID":2,"name":"Snacks","products":[3,4],"requiredStoreLevel":1,"cost":50},
                {"ID":3,"name":"Dairy","products":[5,6],"requiredStoreLevel":2,"cost":150}],
    "defaultLicenses":[1],
    "sections":[{"ID":1,"name":"Back Room","requiredStoreLevel":1,"cost":300,"dailyRentCost":10},
                {"ID":2,"name":"Side Aisle","requiredStoreLevel":2,"requiredSectionID":1,"cost":800,"dailyRentCost":25},
                {"ID":3,"name":"Annex","requiredStoreLevel":3,"requiredSectionID":2,"cost":1000,"dailyRentCost":40}],
    "baseDailyRent":10,
    "objectives":[)" + objectives + "]}";
}

// The definitions and templates every world of a test shares (templates must outlive the pools).
struct FixtureCatalogue {
  Catalogue catalogue;
  std::vector<std::unique_ptr<Prefab>> prefabs;
  std::vector<BoxTemplate> boxTemplates;

  FixtureCatalogue() {
    std::string error;
    const bool ok = ParseCatalogue(FixtureCatalogueJson(), "fixture.json", catalogue, error);
    EXPECT_TRUE(ok) << error;
    for (int size = 0; size < EnumCount<BoxSize>(); ++size) {
      const BoxSize boxSize = static_cast<BoxSize>(size);
      prefabs.push_back(std::make_unique<Prefab>(Prefab{"Box" + std::string(EnumName(boxSize)), [boxSize](GameObject& go) {
                                                          go.AddComponent<Box>()->boxSize = boxSize;
                                                        }}));
      boxTemplates.push_back({boxSize, prefabs.back().get()});
    }
    for (FurnitureSO& f : catalogue.furniture) {
      const int id = f.ID;
      const bool display = f.holdsProducts;
      prefabs.push_back(std::make_unique<Prefab>(Prefab{f.furnitureName, [id, display](GameObject& go) {
                                                          go.AddComponent<Furniture>()->furnitureID = id;
                                                          if (display) go.AddComponent<Display>();
                                                        }}));
      f.furniture = prefabs.back().get();
    }
  }
};

struct GameOptions {
  bool screens = false;      // the computer's screens, the HUD's level and objective panels, the tutorial
  bool tutorialDone = true;  // start a new game with the tutorial finished (objectives untouched)
  bool script = false;       // a script system (first of the systems) that presses on-screen buttons
  bool screensFirst = false; // the screens are made (and start) before the managers
};

// One world of the game's managers on `store`.
class StoreGame {
 public:
  StoreGame(SaveStore& store, FixtureCatalogue& fixture, GameOptions options = {}) {
    if (options.script) {
      script = world.AddSystem<ScriptSystem>();
      script->SetQuitAtEnd(false);
      script->SetOutput(&scriptOutput);
      script->SetErrorOutput(&scriptErrors);
    }
    EngineOptions engine;
    engine.screenSize = {1920.f, 1080.f};
    engine.pumpEvents = false;
    engine.services = false;
    engine.physics = false;
    engine.navigation = false;
    engine.audioSettings.headless = true;
    engine.audioSettings.voices = 256;
    engine.render = false;
    const EngineSystems systems = AddEngineSystems(world, engine);
    audio = systems.audio;
    input = systems.input;
    ui = systems.ui;
    if (script) {
      UISystem* widgets = ui;
      script->SetButtonPresser([widgets](const std::string& label) { return widgets->FindButton(label); });
      script->SetButtonLister([widgets] { return widgets->VisibleButtonLabels(); });
    }

    if (options.screens && options.screensFirst) MakeScreens();
    GameContent content;
    for (int i = 0; i < kAudioNameCount; ++i) {
      const std::size_t frames = 8000 * 60;
      content.sounds.soundAudioClipArray.push_back(AudioClip::Deferred(AudioNameText(static_cast<AudioName>(i)), 1, 8000, frames,
                                                                       [frames] { return std::vector<float>(frames, 0.f); }));
    }
    content.adProvider = &adProvider;
    content.adKey = "test-key";
    content.boxTemplates = fixture.boxTemplates;
    GameStartup startup(world, store, &fixture.catalogue, std::move(content),
                        {GamePart::Notifications, GamePart::Ads, GamePart::Sound, GamePart::Generators, GamePart::Displays,
                         GamePart::Boxes, GamePart::Furniture, GamePart::Progression, GamePart::Tutorial, GamePart::Ordering});
    GameStateManagers state = startup.AddGameState();
    save = state.save;
    ids = state.ids;
    money = state.money;
    if (options.tutorialDone && save->Progression.IsNew && save->Tutorial.Step == 0) save->Tutorial.Step = 13;
    game = &startup.AddManagers();
    notifications = NotificationController::Instance;
    sound = SoundController::Instance;
    ads = AdsManager::Instance;
    boxGenerator = BoxGenerator::Instance;
    furnitureGenerator = FurnitureGenerator::Instance;
    startup.AddStoreManagers();
    boxes = BoxManager::Instance;
    displays = DisplayManager::Instance;
    furniture = FurnitureManager::Instance;
    level = StoreLevelController::Instance;
    licenses = LicenseController::Instance;
    sections = SectionController::Instance;
    objectives = ObjectiveManager::Instance;
    tutorial = TutorialManager::Instance;
    cart = ComputerStoreController::Instance;
    delivery = DeliveryController::Instance;
    GameObject* point = world.CreateObject("DeliveryPoint");
    point->transform.localPosition = Vec3(4.f, 0.f, -2.f);
    delivery->deliveryLocationTransform = &point->transform;

    // The player's interactions (off until used).
    player = world.CreateObject("Player");
    computerInteraction = player->AddComponent<ComputerInteraction>();
    computerInteraction->Component::SetEnabled(false);
    checkoutInteraction = player->AddComponent<CheckoutInteraction>();
    checkoutInteraction->Component::SetEnabled(false);
    computer = world.CreateObject("Computer")->AddComponent<Computer>();

    if (options.screens && !options.screensFirst) MakeScreens();
    messageSub_ = notifications->OnDisplayMessage.Scoped([this](const OnDisplayMessageEventArgs& e) {
      messages.push_back(e.message);
      colors.push_back(e.color);
    });
  }

  void MakeScreens() {
    GameObject* screens = world.CreateObject("[Screens]");
    levelUI = world.CreateObject("StoreLevelUI", &screens->transform)->AddComponent<StoreLevelUI>();
    objectiveUI = world.CreateObject("ObjectiveUI", &screens->transform)->AddComponent<ObjectiveUI>();
    tutorialUI = world.CreateObject("TutorialUI", &screens->transform)->AddComponent<TutorialUI>();
    portal = world.CreateObject("OrderPortalUI", &screens->transform)->AddComponent<OrderPortalUI>();
    cartUI = world.CreateObject("CartTabUI", &screens->transform)->AddComponent<CartTabUI>();
    canvas = world.CreateObject("ComputerCanvasUI", &screens->transform)->AddComponent<ComputerCanvasUI>();
    computerUI = world.CreateObject("ComputerInteractionUI", &screens->transform)->AddComponent<ComputerInteractionUI>();
  
  }

  // The start step and one frame.
  void Start() {
    world.Start();
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      adProvider.Tick(kFrame);
      world.Step(kFrame);
    }
  }
  void Seconds(float s) { Frames(int(s * 60.f + 0.5f)); }

  // Effects started so far (each clip is a minute long, so none has ended yet).
  int Sounds(AudioName name) const {
    const AudioClip* clip = sound->Clip(name).get();
    int n = 0;
    for (const VoiceInfo& v : audio->Voices()) n += v.oneShot && v.clip == clip ? 1 : 0;
    return n;
  }
  int Messages(const std::string& text) const { return int(std::count(messages.begin(), messages.end(), text)); }
  std::string LastMessage() const { return messages.empty() ? std::string() : messages.back(); }
  Color LastColor() const { return colors.empty() ? Color(0.f) : colors.back(); }

  // The player starts using the computer, as the interaction controller would start it.
  void UseComputer() {
    computerInteraction->SetInteractionObject(computer);
    computerInteraction->SetEnabled(true);
  }

  // Taps the button with this label; fails the test when it is not on screen.
  void Press(const std::string& label) {
    const auto p = ui->FindButton(label);
    ASSERT_TRUE(p.has_value()) << "no button " << label;
    input->Scripted().Tap(*p);
    Frames(4);
  }
  bool HasButton(const std::string& label) const { return ui->FindButton(label).has_value(); }

  const ProductSO* Product(int id) const { return ids->GetProductFromID(id); }

  // The ad provider outlives the world whose AdsManager uses it.
  HouseAdProvider adProvider{AdMode::Instant};
  World world{1};
  ScriptSystem* script = nullptr;
  std::ostringstream scriptOutput, scriptErrors;
  AudioSystem* audio = nullptr;
  InputSystem* input = nullptr;
  UISystem* ui = nullptr;
  GameObject* game = nullptr;
  SaveController* save = nullptr;
  IDManager* ids = nullptr;
  MoneyController* money = nullptr;
  NotificationController* notifications = nullptr;
  SoundController* sound = nullptr;
  AdsManager* ads = nullptr;
  BoxGenerator* boxGenerator = nullptr;
  FurnitureGenerator* furnitureGenerator = nullptr;
  BoxManager* boxes = nullptr;
  DisplayManager* displays = nullptr;
  FurnitureManager* furniture = nullptr;
  StoreLevelController* level = nullptr;
  LicenseController* licenses = nullptr;
  SectionController* sections = nullptr;
  ObjectiveManager* objectives = nullptr;
  TutorialManager* tutorial = nullptr;
  ComputerStoreController* cart = nullptr;
  DeliveryController* delivery = nullptr;
  GameObject* player = nullptr;
  ComputerInteraction* computerInteraction = nullptr;
  CheckoutInteraction* checkoutInteraction = nullptr;
  Computer* computer = nullptr;
  StoreLevelUI* levelUI = nullptr;
  ObjectiveUI* objectiveUI = nullptr;
  TutorialUI* tutorialUI = nullptr;
  OrderPortalUI* portal = nullptr;
  CartTabUI* cartUI = nullptr;
  ComputerCanvasUI* canvas = nullptr;
  ComputerInteractionUI* computerUI = nullptr;
  std::vector<std::string> messages;
  std::vector<Color> colors;

 private:
  Subscription messageSub_;
};

// A test with a save store, the fixture catalogue and a game made on demand.
class StoreTest : public ::testing::Test {
 protected:
  StoreGame& NewGame(GameOptions options = {}) {
    game.reset();
    game = std::make_unique<StoreGame>(store, fixture, options);
    return *game;
  }
  // Saves, throws the world away and starts a new one on the same store.
  StoreGame& Restart(GameOptions options = {}) {
    if (game) game->save->Save();
    game.reset();
    StoreGame& g = NewGame(options);
    g.Start();
    return g;
  }

  testing_support::TempDir dir;
  SaveStore store{dir.path()};
  FixtureCatalogue fixture;
  std::unique_ptr<StoreGame> game;
};

}  // namespace tb::storetest
