#include "content/game/GameAssembly.h"

#include <algorithm>
#include <cmath>

#include "checkout/CheckoutInteraction.h"
#include "checkout/CheckoutInteractionUI.h"
#include "checkout/CheckoutManager.h"
#include "checkout/MoneyGenerator.h"
#include "content/models/Icons.h"
#include "kit/HudStyle.h"
#include "content/models/ModelLibrary.h"
#include "content/models/PropModels.h"
#include "content/sound/SoundBank.h"
#include "core/Catalogue.h"
#include "core/GameState.h"
#include "core/IDManager.h"
#include "core/MoneyController.h"
#include "core/SaveController.h"
#include "customers/CustomerController.h"
#include "customers/CustomerGenerator.h"
#include "customers/CustomerMessageGenerator.h"
#include "customers/NavmeshManager.h"
#include "day/DailyStatisticsManager.h"
#include "day/DayInfoUI.h"
#include "day/DayNightManager.h"
#include "shell/DaySummaryUI.h"
#include "day/NewspaperManager.h"
#include "day/SpeedUpTimeController.h"
#include "day/StoreStatus.h"
#include "furniture/FurnitureGenerator.h"
#include "furniture/FurnitureInteraction.h"
#include "furniture/FurnitureInteractionUI.h"
#include "furniture/FurnitureManager.h"
#include "portal/CartTabUI.h"
#include "portal/ComputerCanvasUI.h"
#include "portal/ComputerInteractionUI.h"
#include "ordering/ComputerStoreController.h"
#include "ordering/DeliveryController.h"
#include "portal/DeliveryPanelUI.h"
#include "portal/OrderPortalUI.h"
#include "platform/audio/AudioListener.h"
#include "platform/input/InputSystem.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/PresentSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Window.h"
#include "platform/services/PlatformServices.h"
#include "platform/ui/UISystem.h"
#include "player/ComputerInteraction.h"
#include "player/HoldController.h"
#include "player/InteractionController.h"
#include "player/InteractionUI.h"
#include "player/MovementUI.h"
#include "player/PlayerController.h"
#include "pricing/PriceController.h"
#include "pricing/SetPriceUI.h"
#include "progression/GiftBoxIndicator.h"
#include "progression/GiftManager.h"
#include "progression/LicenseController.h"
#include "progression/ObjectiveManager.h"
#include "progression/ObjectiveUI.h"
#include "progression/SectionController.h"
#include "progression/StoreLevelController.h"
#include "progression/StoreLevelUI.h"
#include "progression/TutorialManager.h"
#include "progression/TutorialUI.h"
#include "services/AdsManager.h"
#include "services/BankController.h"
#include "screens/AppRatingManager.h"
#include "screens/NewspaperUI.h"
#include "screens/RateUsUI.h"
#include "screens/PlayEventRecorder.h"
#include "screens/PrivacyUI.h"
#include "settings/SettingsController.h"
#include "settings/SettingsUI.h"
#include "kit/SoundController.h"
#include "kit/FaderUI.h"
#include "shell/HouseAdUI.h"
#include "shell/LoadingUI.h"
#include "kit/NotificationController.h"
#include "kit/NotificationUI.h"
#include "shell/OverlayUI.h"
#include "shell/ResourcesUI.h"
#include "staff/CashierGenerator.h"
#include "staff/RestockerGenerator.h"
#include "staff/RestockerManager.h"
#include "staff/Service.h"
#include "staff/ServiceController.h"
#include "stock/AnimationUtility.h"
#include "stock/BoxGenerator.h"
#include "stock/BoxInfoUI.h"
#include "stock/BoxInteraction.h"
#include "stock/BoxInteractionUI.h"
#include "stock/BoxManager.h"
#include "stock/DisplayManager.h"
#include "stock/TrashBinManager.h"

namespace tb {

namespace {

constexpr float kEyeHeight = 1.6f;
// Above the HUD (100-110) and the delivery panel, below the computer's portal (300+).
constexpr int kTakeoverScreenOrder = 200;

// A screen on an object of its own under `parent`: hiding a screen deactivates its object.
template <class T>
T* AddScreen(GameObject& parent, const char* name) {
  return parent.world().CreateObject(name, &parent.transform)->AddComponent<T>();
}

// The player: a capsule that never tips, the camera at eye height, the hands in front of it, and
// every longer interaction beside the controller that starts them.
GameObject* BuildPlayer(World& world, const StoreLayout& s) {
  GameObject* player = world.CreateObject("Player");
  player->SetTag("Player");
  player->SetLayer(world.layers().NameToLayer(LayerNames::Player));
  if (s.playerStart) player->transform.SetPositionAndRotation(s.playerStart->Position(), s.playerStart->Rotation());
  auto* body = player->AddComponent<Rigidbody>(70.f);
  body->SetFreezeRotation(true);
  body->SetInterpolate(true);
  player->AddComponent<CapsuleCollider>(0.3f, 1.8f, Vec3(0.f, 0.9f, 0.f));
  GameObject* camera = world.CreateObject("Main Camera", &player->transform);
  camera->transform.localPosition = Vec3(0.f, kEyeHeight, 0.f);
  camera->AddComponent<Camera>(60.f);
  camera->AddComponent<AudioListener>();
  GameObject* holder = world.CreateObject("Holder", &camera->transform);
  holder->transform.localPosition = Vec3(0.f, -0.35f, -0.7f);
  // The body moves before targeting looks, so the target follows this frame's view.
  player->AddComponent<PlayerController>();
  auto* interaction = player->AddComponent<InteractionController>();
  interaction->mainCameraTransform = &camera->transform;
  interaction->interactableLayer = world.layers().Mask({LayerNames::Interactable, LayerNames::Box, LayerNames::Furniture});
  interaction->displaySlotLayer = world.layers().Mask({LayerNames::DisplaySlot});
  player->AddComponent<ComputerInteraction>();
  player->AddComponent<BoxInteraction>()->mainCamTransform = &camera->transform;
  player->AddComponent<FurnitureInteraction>();
  player->AddComponent<CheckoutInteraction>();
  auto* hold = player->AddComponent<HoldController>();
  hold->holderTransform = &holder->transform;
  // Walls and standing furniture stop a throw; the bin and the other things one taps do not (a
  // box is thrown into the bin from right in front of it).
  hold->interactionLayer = world.layers().Mask({LayerNames::Default, LayerNames::Wall, LayerNames::Furniture});
  return player;
}

// The gift box's countdown: a label that bobs over the box (its moving part) and faces the view.
GiftBoxIndicator* BuildGiftBoxIndicator(World& world, Transform* spot) {
  GameObject* root = world.CreateObject("GiftBoxIndicator");
  if (spot) root->transform.SetPosition(spot->Position());
  GameObject* label = world.CreateObject("Label", &root->transform);
  label->transform.localPosition = Vec3(0.f, GiftBoxIndicator::BOB_LOW, 0.f);
  auto* text = label->AddComponent<TextMesh>("01:30", Colors::White, 0.16f);
  text->bold = true;
  text->billboard = true;
  text->background = Color(0.85f, 0.2f, 0.45f, 0.92f);
  text->padding = 0.3f;
  auto* indicator = root->AddComponent<GiftBoxIndicator>();
  indicator->movingPart = &label->transform;
  indicator->countdownText = text;
  root->SetActive(false);
  return indicator;
}

}  // namespace

GameAssets::GameAssets(Catalogue& catalogue, const ContentSpecs& specs)
    : models(std::make_unique<ModelLibrary>(specs)), sounds(std::make_unique<SoundBank>()) {
  templates = std::make_unique<GameTemplates>(*models, catalogue);
  icons = std::make_unique<IconLibrary>();
}

GameAssets::~GameAssets() = default;

EngineSystems AddEngineSystems(World& world, const EngineOptions& o) {
  EngineSystems s;
  s.input = world.AddSystem<InputSystem>();
  if (o.window)
    s.input->SetWindow(o.window->sdlWindow());
  else
    s.input->SetScreenSize(o.screenSize);
  s.input->SetPumpEvents(o.pumpEvents);
  if (o.services) s.services = world.AddSystem<PlatformServices>(o.serviceSettings, o.recordAddresses);
  if (o.physics) s.physics = world.AddSystem<PhysicsSystem>(world);
  if (o.navigation) s.navigation = world.AddSystem<NavigationSystem>();
  if (o.audio) s.audio = world.AddSystem<AudioSystem>(o.audioSettings);
  if (o.render) s.render = world.AddSystem<RenderSystem>(world, o.window);
  if (o.ui) s.ui = world.AddSystem<UISystem>();
  if (o.window) s.present = world.AddSystem<PresentSystem>(o.window);
  return s;
}

GameContent ContentOf(const GameAssets& assets, const GameOptions& options) {
  GameContent c;
  c.sounds = SoundSO{assets.sounds->Effects(), assets.sounds->MusicTracks()};
  c.walkLoop = assets.sounds->WalkLoop();
  c.frameLimiter = options.frameLimiter;
  c.boxTemplates = assets.templates->BoxTemplates();
  c.banknotes = assets.templates->content().Banknotes();
  c.coins = assets.templates->content().Coins();
  c.customers = assets.templates->content().Customers();
  c.cashier = &assets.templates->content().Cashier();
  c.restocker = &assets.templates->content().Restocker();
  return c;
}

GameStartup::GameStartup(World& world, SaveStore& store, const Catalogue* catalogue, GameContent content, GameParts parts,
                         GameAssets* assets)
    : world_(world), store_(store), catalogue_(catalogue), content_(std::move(content)), parts_(parts), assets_(assets) {}

GameStateManagers GameStartup::AddGameState() {
  GameObject* game = world_.CreateObject("[Game]");
  scene_.game = game;
  if (catalogue_) return AddGameStateManagers(*game, store_, *catalogue_);
  GameStateManagers state;
  state.save = game->AddComponent<SaveController>(store_);
  state.ids = game->AddComponent<IDManager>();
  state.money = game->AddComponent<MoneyController>();
  return state;
}

GameObject& GameStartup::AddManagers() {
  if (!scene_.game) AddGameState();
  GameObject* game = scene_.game;
  const GameParts& p = parts_;
  if (p.Has(GamePart::Notifications)) game->AddComponent<NotificationController>();
  if (p.Has(GamePart::Ads)) {
    if (content_.adProvider)
      game->AddComponent<AdsManager>(*content_.adProvider, content_.adKey);
    else
      game->AddComponent<AdsManager>();
    game->AddComponent<BankController>();
  }
  if (p.Has(GamePart::Sound)) game->AddComponent<SoundController>(content_.sounds, content_.walkLoop);
  if (p.Has(GamePart::Settings)) game->AddComponent<SettingsController>()->frameLimiter = content_.frameLimiter;
  if (p.Has(GamePart::Day)) {
    game->AddComponent<StoreStatus>();
    game->AddComponent<DayNightManager>();
    game->AddComponent<DailyStatisticsManager>();
    game->AddComponent<NewspaperManager>();
  }
  if (p.Has(GamePart::SpeedUp)) game->AddComponent<SpeedUpTimeController>();
  if (p.Has(GamePart::Animations)) game->AddComponent<AnimationUtility>();

  // The generators, and the prices that restored tags read, before anything is rebuilt.
  if (p.Has(GamePart::Generators)) {
    game->AddComponent<BoxGenerator>(content_.boxTemplates);
    game->AddComponent<FurnitureGenerator>();
  }
  if (p.Has(GamePart::Prices)) game->AddComponent<PriceController>();
  return *game;
}

void GameStartup::AddStoreManagers(StoreComponents fittings) {
  const GameParts& p = parts_;
  GameObject* game = scene_.game;
  // The store with the game's components on its fittings; then the managers that record the new
  // game's fittings or rebuild the saved ones.
  const bool store = p.Has(GamePart::Store) && assets_ && catalogue_;
  if (store) {
    StoreContent content;
    content.models = assets_->models.get();
    content.catalogue = catalogue_;
    scene_.store = BuildStore(world_, content);
    scene_.parts = AttachStoreComponents(scene_.store, *catalogue_);
  } else {
    scene_.parts = std::move(fittings);
  }
  const StoreComponents& parts = scene_.parts;
  if (p.Has(GamePart::Displays)) game->AddComponent<DisplayManager>(parts.defaultDisplays);
  if (p.Has(GamePart::Boxes)) game->AddComponent<BoxManager>();
  if (p.Has(GamePart::Furniture)) game->AddComponent<FurnitureManager>(parts.defaultFurniture);
  if (p.Has(GamePart::TrashBin)) game->AddComponent<TrashBinManager>(parts.trashBin);

  if (p.Has(GamePart::Progression)) {
    game->AddComponent<StoreLevelController>();
    game->AddComponent<LicenseController>();
    game->AddComponent<SectionController>();
    game->AddComponent<ObjectiveManager>();
    game->AddComponent<GiftManager>();
  }
  if (p.Has(GamePart::Tutorial)) game->AddComponent<TutorialManager>();
  if (p.Has(GamePart::Ordering)) {
    game->AddComponent<ComputerStoreController>();
    game->AddComponent<DeliveryController>();
  }

  if (p.Has(GamePart::Checkout)) {
    game->AddComponent<CheckoutManager>(parts.checkouts);
    game->AddComponent<MoneyGenerator>(content_.banknotes, content_.coins);
    game->AddComponent<CustomerMessageGenerator>();
  }
  if (p.Has(GamePart::Customers)) {
    game->AddComponent<CustomerGenerator>(content_.customers);
    game->AddComponent<NavmeshManager>();
    game->AddComponent<CustomerController>();
  }
  if (p.Has(GamePart::Staff)) {
    // The generators (the cashier's after the counters' registry, which it gives its way of making
    // cashiers), the restockers' manager and the services sold on the computer. The saved cashier
    // and restockers come back in the start step.
    game->AddComponent<CashierGenerator>(content_.cashier);
    game->AddComponent<RestockerGenerator>(content_.restocker);
    game->AddComponent<RestockerManager>();
    GameObject* services = world_.CreateObject("[Services]", &game->transform);
    services->AddComponent<GarbageCollectionService>();
    services->AddComponent<HireCashierService>();
    services->AddComponent<HireRestockerService>();
    services->AddComponent<ServiceController>();
  }
  // Play events for the local events file (kept only with the player's consent).
  if (p.Has(GamePart::Ads)) {
    game->AddComponent<PlayEventRecorder>();
    game->AddComponent<AppRatingManager>();
  }
  if (store) {
    ApplySceneToManagers(scene_.store, parts, *assets_->templates);
    if (GiftManager* gifts = GiftManager::Instance) {
      gifts->giftBoxSpawnTransform = scene_.store.giftSpot;
      gifts->giftBoxIndicator = BuildGiftBoxIndicator(world_, scene_.store.giftSpot);
    }
  }
}

void GameStartup::AddPlayerAndScreens() {
  if (parts_.Has(GamePart::Player)) scene_.player = BuildPlayer(world_, scene_.store);
  if (!parts_.Has(GamePart::Screens) || !assets_) return;
  // Icons are rendered from the models with a window, painted without one.
  RenderSystem* render = world_.GetSystem<RenderSystem>();
  if (render && render->headless()) render = nullptr;
  IconLibrary& icons = *assets_->icons;
  auto iconSprite = [&icons, render](int handle) { return icons.Sprite(handle, render); };
  const StoreComponents& parts = scene_.parts;

  // The screens, bottom to top.
  GameObject* screens = world_.CreateObject("[Screens]");
  scene_.screens = screens;
  // The HUD's icons: energy, store level, bank, ads and the day's results each have their own
  // (painted only to be drawn: headless the sprites stay empty, as every other picture's).
  if (render) MakeHudIcons(icons);
  auto* hudIcons = screens->AddComponent<hud::Icons>();
  for (std::size_t i = 0; i < icons.hudIcons.size() && i < hudIcons->sprites.size(); ++i)
    hudIcons->sprites[i] = IconLibrary::SpriteOf(icons.hudIcons[i], render);
  auto* dayInfo = AddScreen<DayInfoUI>(*screens, "DayInfoUI");
  auto* resources = AddScreen<ResourcesUI>(*screens, "ResourcesUI");
  auto* overlay = AddScreen<OverlayUI>(*screens, "OverlayUI");
  AddScreen<StoreLevelUI>(*screens, "StoreLevelUI");
  AddScreen<ObjectiveUI>(*screens, "ObjectiveUI");
  AddScreen<DeliveryPanelUI>(*screens, "DeliveryPanelUI");
  AddScreen<InteractionUI>(*screens, "InteractionUI");
  AddScreen<MovementUI>(*screens, "MovementUI");
  auto* boxInfo = AddScreen<BoxInfoUI>(*screens, "BoxInfoUI");
  boxInfo->productIconSprite = iconSprite;
  for (const TexturePtr& picture : icons.boxPictures) boxInfo->boxSpriteArray.push_back(IconLibrary::SpriteOf(picture, render));
  AddScreen<BoxInteractionUI>(*screens, "BoxInteractionUI");
  AddScreen<FurnitureInteractionUI>(*screens, "FurnitureInteractionUI");
  // The price and checkout screens take the view: they draw over the HUD.
  auto* priceUI = AddScreen<SetPriceUI>(*screens, "SetPriceUI");
  priceUI->SetSortOrder(kTakeoverScreenOrder);
  priceUI->productIconSprite = iconSprite;
  AddScreen<CheckoutInteractionUI>(*screens, "CheckoutInteractionUI")->SetSortOrder(kTakeoverScreenOrder);
  auto* orderPortal = AddScreen<OrderPortalUI>(*screens, "OrderPortalUI");
  orderPortal->productIconSprite = iconSprite;
  for (const TexturePtr& picture : icons.boxPictures) orderPortal->boxSpriteArray.push_back(IconLibrary::SpriteOf(picture, render));
  AddScreen<CartTabUI>(*screens, "CartTabUI");
  AddScreen<ComputerCanvasUI>(*screens, "ComputerCanvasUI");
  AddScreen<ComputerInteractionUI>(*screens, "ComputerInteractionUI");
  AddScreen<TutorialUI>(*screens, "TutorialUI");
  if (NewspaperManager* news = NewspaperManager::Instance) {
    auto* paper = AddScreen<NewspaperUI>(*screens, "NewspaperUI");
    // Painted large for the screen; without a window the screen shows its text instead.
    // The page is shown at most about 950 of the widgets' 1080 reference units tall: painted at
    // the screen's own pixels or more (256 × 320 times 2 to 4), never stretched, never wasted.
    int pageScale = 4;
    if (render) {
      const Vec2 screen = render->ScreenSize();
      const float uiScale = std::min(screen.x / 1920.f, screen.y / 1080.f);
      pageScale = std::clamp(int(std::ceil(uiScale * 950.f / 320.f)), 2, 4);
    }
    for (int i = 0; render && i < kFrontPageCount; ++i) {
      // Painted when first sent to the GPU (behind the loading screen).
      ModelLibrary* models = assets_->models.get();
      paper->pageTextures.push_back(Texture::Deferred(
          [i, models, pageScale] { return PaintFrontPage(i, models->LabelFont(), pageScale)->image(); },
          pageScale * 256, pageScale * 320));
      paper->pageImageArray.push_back(IconLibrary::SpriteOf(paper->pageTextures.back(), render));
    }
    news->newspaperUI = paper;
  }
  auto* summary = AddScreen<DaySummaryUI>(*screens, "DaySummaryUI");
  summary->baseHUD = {dayInfo, resources, overlay};
  auto* settingsUI = AddScreen<SettingsUI>(*screens, "SettingsUI");
  overlay->settingsUI = settingsUI;
  overlay->computer = parts.computer;
  AddScreen<NotificationUI>(*screens, "NotificationUI");
  if (DayNightManager::Instance) DayNightManager::Instance->faderUI = AddScreen<FaderUI>(*screens, "FaderUI");
  auto* houseAd = AddScreen<HouseAdUI>(*screens, "HouseAdUI");
  if (auto* services = world_.GetSystem<PlatformServices>()) houseAd->provider = services->houseAds();
  auto* loading = AddScreen<LoadingUI>(*screens, "LoadingUI");
  // Over the loading screen: asked at the end of loading until the player agrees, and from the
  // settings' privacy entry.
  auto* privacy = AddScreen<PrivacyUI>(*screens, "PrivacyUI");
  loading->privacyUI = privacy;
  if (AppRatingManager* rating = AppRatingManager::Instance) {
    auto* prompt = AddScreen<RateUsUI>(*screens, "RateUsUI");
    rating->rateUsUI = prompt;
    loading->rateUsUI = prompt;
  }
  settingsUI->privacyUI = privacy;
}

GameScene AssembleGame(World& world, SaveStore& store, Catalogue& catalogue, GameAssets& assets,
                       const GameOptions& options) {
  // Icons are rendered from the models with a window, painted without one.
  RenderSystem* render = world.GetSystem<RenderSystem>();
  if (render && render->headless()) render = nullptr;
  MakeProductIcons(catalogue, *assets.models, render, *assets.icons);
  MakeBoxPictures(*assets.models, render, *assets.icons);

  GameStartup startup(world, store, &catalogue, ContentOf(assets, options), options.parts, &assets);
  startup.AddManagers();
  startup.AddStoreManagers();
  startup.AddPlayerAndScreens();
  return std::move(startup.scene());
}

}  // namespace tb
