// GameAssembly: the whole game put together in one world, in the order the game relies on.
//
// Engine systems: input, services, physics, navigation, audio, render, widgets, present (a caller
// that drives the game, a script runner or the autopilot, adds its system first). Creation: the
// game-state managers (the saved game first, then the catalogue), the services, sound, settings
// and the day; the generators; the store with the game's components on its fittings; the managers
// that record or rebuild the saved world; progression, ordering, the counters and customers; the
// player; then the screens. The caller runs world.Start() afterwards (the start step), then frames.
//
//   AddEngineSystems(world, {.window = window});
//   GameAssets assets(catalogue, specs);          // models, sounds and templates, kept for the game
//   GameScene scene = AssembleGame(world, store, catalogue, assets, {});
//   world.Start();
//
// A test world asks GameStartup for the parts it needs, in the same order, with its own fixtures:
//
//   AddEngineSystems(world, {.physics = false, .navigation = false, .render = false});
//   GameContent content;
//   content.boxTemplates = fixture.boxTemplates;
//   GameStartup startup(world, store, &catalogue, std::move(content),
//                       {GamePart::Notifications, GamePart::Generators, GamePart::Boxes});
//   startup.AddManagers();
//   ...the test's own fittings...
//   startup.AddStoreManagers(fittings);
//   world.Start();
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "content/models/ContentSpecs.h"
#include "content/store/Assembly.h"
#include "content/store/StoreLayout.h"
#include "core/GameState.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Math.h"
#include "platform/services/ServiceSettings.h"
#include "kit/SoundController.h"
#include "stock/BoxGenerator.h"

namespace tb {

class Catalogue;
class FrameLimiter;
class IconLibrary;
class InputSystem;
class ModelLibrary;
class NavigationSystem;
class PhysicsSystem;
class PlatformServices;
class PresentSystem;
class RenderSystem;
class RewardedAdProvider;
class SaveStore;
class SoundBank;
class UISystem;
class Window;
class World;

// --- Engine systems -----------------------------------------------------------------------------

struct EngineOptions {
  Window* window = nullptr;          // none: headless (no GL context, nothing presented)
  Vec2 screenSize{1280.f, 720.f};    // the screen the touches and widgets see without a window
  bool pumpEvents = true;            // off: no SDL events are read (tests, headless runs)
  bool services = true;              // ads, review, analytics and addresses (PlatformServices)
  ServiceSettings serviceSettings{};
  bool recordAddresses = false;      // addresses are noted instead of opened
  bool physics = true;
  bool navigation = true;
  bool audio = true;
  AudioSettings audioSettings{};
  bool render = true;
  bool ui = true;
};

// The systems made (nullptr for those left out).
struct EngineSystems {
  InputSystem* input = nullptr;
  PlatformServices* services = nullptr;
  PhysicsSystem* physics = nullptr;
  NavigationSystem* navigation = nullptr;
  AudioSystem* audio = nullptr;
  RenderSystem* render = nullptr;
  UISystem* ui = nullptr;
  PresentSystem* present = nullptr;  // with a window only
};

// The engine's systems in the order a frame runs them. Input always comes first of these.
EngineSystems AddEngineSystems(World& world, const EngineOptions& options);

// --- The game's managers ------------------------------------------------------------------------

// The parts of the game start-up can make, in the order it makes them. The saved game, the
// catalogue and the cash (SaveController, IDManager, MoneyController) are always made, first.
enum class GamePart : std::uint32_t {
  Notifications = 1u << 0,  // NotificationController
  Ads = 1u << 1,            // AdsManager, BankController
  Sound = 1u << 2,          // SoundController
  Settings = 1u << 3,       // SettingsController
  Day = 1u << 4,            // StoreStatus, DayNightManager, DailyStatisticsManager, NewspaperManager
  SpeedUp = 1u << 5,        // SpeedUpTimeController
  Animations = 1u << 6,     // AnimationUtility
  Generators = 1u << 7,     // BoxGenerator, FurnitureGenerator
  Prices = 1u << 8,         // PriceController
  Store = 1u << 9,          // the store scene with the game's components on its fittings
  Displays = 1u << 10,      // DisplayManager
  Boxes = 1u << 11,         // BoxManager
  Furniture = 1u << 12,     // FurnitureManager
  TrashBin = 1u << 13,      // TrashBinManager
  Progression = 1u << 14,   // StoreLevelController, LicenseController, SectionController, ObjectiveManager, GiftManager
  Tutorial = 1u << 15,      // TutorialManager
  Ordering = 1u << 16,      // ComputerStoreController, DeliveryController
  Checkout = 1u << 17,      // CheckoutManager, MoneyGenerator, CustomerMessageGenerator
  Customers = 1u << 18,     // CustomerGenerator, NavmeshManager, CustomerController
  Player = 1u << 19,        // the player's body, camera, controllers and interactions
  Screens = 1u << 20,       // the HUD and every screen
  Staff = 1u << 21,         // CashierGenerator, RestockerGenerator, RestockerManager, the services
};

class GameParts {
 public:
  GameParts() = default;  // nothing but the saved game, the catalogue and the cash
  GameParts(std::initializer_list<GamePart> parts) {
    for (GamePart p : parts) With(p);
  }
  static GameParts All() {  // the game as it ships
    GameParts all;
    all.bits_ = (std::uint32_t(GamePart::Staff) << 1) - 1;
    return all;
  }
  GameParts& With(GamePart p) {
    bits_ |= std::uint32_t(p);
    return *this;
  }
  GameParts& Without(GamePart p) {
    bits_ &= ~std::uint32_t(p);
    return *this;
  }
  bool Has(GamePart p) const { return (bits_ & std::uint32_t(p)) != 0; }

 private:
  std::uint32_t bits_ = 0;
};

// What the managers are made with. The game's come from its GameAssets; a test world gives its own
// fixtures and leaves empty what its parts do not use.
struct GameContent {
  SoundSO sounds;                                  // Sound
  std::shared_ptr<const AudioClip> walkLoop;       // Sound
  RewardedAdProvider* adProvider = nullptr;        // Ads: the world's PlatformServices when unset
  std::string adKey;                               //   and the provider's application key
  FrameLimiter* frameLimiter = nullptr;            // Settings: the app's loop, for the frame-rate setting
  std::vector<BoxTemplate> boxTemplates;           // Generators
  std::vector<const Prefab*> banknotes, coins;     // Checkout (MoneyGenerator)
  std::vector<const Prefab*> customers;            // Customers (CustomerGenerator's looks)
  const Prefab* cashier = nullptr;                 // Staff (CashierGenerator)
  const Prefab* restocker = nullptr;               // Staff (RestockerGenerator)
};

// The models, sounds and templates of one game: built once, kept for the world's life. Making it
// points the catalogue's template fields (each product's and piece's Prefab) at the templates.
struct GameAssets {
  GameAssets(Catalogue& catalogue, const ContentSpecs& specs);
  ~GameAssets();
  std::unique_ptr<ModelLibrary> models;
  std::unique_ptr<SoundBank> sounds;
  std::unique_ptr<GameTemplates> templates;
  std::unique_ptr<IconLibrary> icons;  // product icons and box pictures, made when the game is assembled
};

struct GameOptions {
  bool headless = false;
  FrameLimiter* frameLimiter = nullptr;  // the app's loop, for the frame-rate setting
  GameParts parts = GameParts::All();
};

struct GameScene {
  StoreLayout store;
  StoreComponents parts;
  GameObject* game = nullptr;    // the managers' object
  GameObject* player = nullptr;  // the body, with the camera and the interaction controller
  GameObject* screens = nullptr; // the HUD and every screen, each on an object of its own
};

// The managers, the store and the screens of the game in start-up order, for the parts asked for.
// The stages run in this order; a test world adds its own fittings between them.
class GameStartup {
 public:
  // `catalogue` may be null (a test that fills IDManager's lists itself); `store` and `catalogue`
  // must outlive the world. The Store part needs `assets` and a catalogue, the Screens part
  // `assets`: without them those parts are left out.
  GameStartup(World& world, SaveStore& store, const Catalogue* catalogue, GameContent content, GameParts parts,
              GameAssets* assets = nullptr);

  // The managers' object with the saved game, the catalogue and the cash: every other manager
  // reads them when it is created (a test may set saved fields or fill the lists here).
  GameStateManagers AddGameState();
  // The services, sound, settings and the day, the generators, and the prices that restored tags
  // read, before anything is rebuilt (after the game state, made here if it is not there yet).
  GameObject& AddManagers();
  // The store (Store part) or else the caller's `fittings`, then the managers that record the new
  // game's fittings or rebuild the saved ones, progression, ordering, the counters and customers.
  void AddStoreManagers(StoreComponents fittings = {});
  // The player (Player part) and the screens, bottom to top (Screens part).
  void AddPlayerAndScreens();

  // Both may change between the stages (a test adds its fittings' templates, or drops a part).
  GameParts& parts() { return parts_; }
  GameContent& content() { return content_; }
  GameScene& scene() { return scene_; }

 private:
  World& world_;
  SaveStore& store_;
  const Catalogue* catalogue_;
  GameContent content_;
  GameParts parts_;
  GameAssets* assets_;
  GameScene scene_;
};

// What the game's assets give the managers.
GameContent ContentOf(const GameAssets& assets, const GameOptions& options);

// The whole game (or the parts `options` names): every stage of GameStartup in order.
GameScene AssembleGame(World& world, SaveStore& store, Catalogue& catalogue, GameAssets& assets,
                       const GameOptions& options);

}  // namespace tb
