#include "content/game/GameAssembly.h"

#include "checkout/CheckoutInteraction.h"
#include "checkout/CheckoutInteractionUI.h"
#include "checkout/CheckoutManager.h"
#include "checkout/MoneyGenerator.h"
#include "content/models/Icons.h"
#include "content/models/ModelLibrary.h"
#include "content/sound/SoundBank.h"
#include "core/Catalogue.h"
#include "core/GameState.h"
#include "customers/CustomerController.h"
#include "customers/CustomerGenerator.h"
#include "customers/CustomerMessageGenerator.h"
#include "customers/NavmeshManager.h"
#include "day/DailyStatisticsManager.h"
#include "day/DayInfoUI.h"
#include "day/DayNightManager.h"
#include "day/DaySummaryUI.h"
#include "day/SpeedUpTimeController.h"
#include "day/StoreStatus.h"
#include "furniture/FurnitureGenerator.h"
#include "furniture/FurnitureInteraction.h"
#include "furniture/FurnitureInteractionUI.h"
#include "furniture/FurnitureManager.h"
#include "ordering/CartTabUI.h"
#include "ordering/ComputerCanvasUI.h"
#include "ordering/ComputerInteractionUI.h"
#include "ordering/ComputerStoreController.h"
#include "ordering/DeliveryController.h"
#include "ordering/DeliveryPanelUI.h"
#include "ordering/OrderPortalUI.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/PlatformServices.h"
#include "player/ComputerInteraction.h"
#include "player/HoldController.h"
#include "player/InteractionController.h"
#include "player/InteractionUI.h"
#include "player/MovementUI.h"
#include "player/PlayerController.h"
#include "pricing/PriceController.h"
#include "pricing/SetPriceUI.h"
#include "progression/LicenseController.h"
#include "progression/ObjectiveManager.h"
#include "progression/ObjectiveUI.h"
#include "progression/SectionController.h"
#include "progression/StoreLevelController.h"
#include "progression/StoreLevelUI.h"
#include "progression/TutorialManager.h"
#include "progression/TutorialUI.h"
#include "services/AdsManager.h"
#include "settings/SettingsController.h"
#include "settings/SettingsUI.h"
#include "settings/SoundController.h"
#include "shell/FaderUI.h"
#include "shell/HouseAdUI.h"
#include "shell/LoadingUI.h"
#include "shell/NotificationController.h"
#include "shell/NotificationUI.h"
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

}  // namespace

GameAssets::GameAssets(Catalogue& catalogue, const ContentSpecs& specs)
    : models(std::make_unique<ModelLibrary>(specs)), sounds(std::make_unique<SoundBank>()) {
  templates = std::make_unique<GameTemplates>(*models, catalogue);
  icons = std::make_unique<IconLibrary>();
}

GameAssets::~GameAssets() = default;

GameScene AssembleGame(World& world, SaveStore& store, Catalogue& catalogue, GameAssets& assets,
                       const GameOptions& options) {
  GameScene scene;
  const GameTemplates& templates = *assets.templates;
  // Icons are rendered from the models with a window, painted without one.
  RenderSystem* render = world.GetSystem<RenderSystem>();
  if (render && render->headless()) render = nullptr;
  IconLibrary& icons = *assets.icons;
  MakeProductIcons(catalogue, *assets.models, render, icons);
  MakeBoxPictures(*assets.models, render, icons);
  auto iconSprite = [&icons, render](int handle) { return icons.Sprite(handle, render); };

  // The saved game first: every other manager reads it when it is created.
  GameObject* game = world.CreateObject("[Game]");
  scene.game = game;
  AddGameStateManagers(*game, store, catalogue);
  game->AddComponent<NotificationController>();
  game->AddComponent<AdsManager>();
  SoundSO sounds{assets.sounds->Effects(), assets.sounds->MusicTracks()};
  game->AddComponent<SoundController>(sounds, assets.sounds->WalkLoop());
  game->AddComponent<SettingsController>()->frameLimiter = options.frameLimiter;
  game->AddComponent<StoreStatus>();
  game->AddComponent<DayNightManager>();
  game->AddComponent<DailyStatisticsManager>();
  game->AddComponent<SpeedUpTimeController>();
  game->AddComponent<AnimationUtility>();

  // The generators, and the prices that restored tags read, before anything is rebuilt.
  game->AddComponent<BoxGenerator>(templates.BoxTemplates());
  game->AddComponent<FurnitureGenerator>();
  game->AddComponent<PriceController>();

  // The store with the game's components on its fittings; then the managers that record the new
  // game's fittings or rebuild the saved ones.
  StoreContent content;
  content.models = assets.models.get();
  content.catalogue = &catalogue;
  scene.store = BuildStore(world, content);
  scene.parts = AttachStoreComponents(scene.store, catalogue);
  const StoreComponents& parts = scene.parts;
  game->AddComponent<DisplayManager>(parts.defaultDisplays);
  game->AddComponent<BoxManager>();
  game->AddComponent<FurnitureManager>(parts.defaultFurniture);
  game->AddComponent<TrashBinManager>(parts.trashBin);

  game->AddComponent<StoreLevelController>();
  game->AddComponent<LicenseController>();
  game->AddComponent<SectionController>();
  game->AddComponent<ObjectiveManager>();
  game->AddComponent<TutorialManager>();
  game->AddComponent<ComputerStoreController>();
  game->AddComponent<DeliveryController>();

  game->AddComponent<CheckoutManager>(parts.checkouts);
  game->AddComponent<MoneyGenerator>(templates.content().Banknotes(), templates.content().Coins());
  game->AddComponent<CustomerMessageGenerator>();
  game->AddComponent<CustomerGenerator>(templates.content().Customers());
  game->AddComponent<NavmeshManager>();
  game->AddComponent<CustomerController>();
  // Staff: the generators (the cashier's after the counters' registry, which it gives its way of
  // making cashiers), the restockers' manager and the services sold on the computer. The saved
  // cashier and restockers come back in the start step.
  game->AddComponent<CashierGenerator>(&templates.content().Cashier());
  game->AddComponent<RestockerGenerator>(&templates.content().Restocker());
  game->AddComponent<RestockerManager>();
  GameObject* services = world.CreateObject("[Services]", &game->transform);
  services->AddComponent<GarbageCollectionService>();
  services->AddComponent<HireCashierService>();
  services->AddComponent<HireRestockerService>();
  services->AddComponent<ServiceController>();
  ApplySceneToManagers(scene.store, parts, templates);

  scene.player = BuildPlayer(world, scene.store);

  // The screens, bottom to top.
  GameObject* screens = world.CreateObject("[Screens]");
  scene.screens = screens;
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
  auto* summary = AddScreen<DaySummaryUI>(*screens, "DaySummaryUI");
  summary->baseHUD = {dayInfo, resources, overlay};
  auto* settingsUI = AddScreen<SettingsUI>(*screens, "SettingsUI");
  overlay->settingsUI = settingsUI;
  overlay->computer = parts.computer;
  AddScreen<NotificationUI>(*screens, "NotificationUI");
  if (DayNightManager::Instance) DayNightManager::Instance->faderUI = AddScreen<FaderUI>(*screens, "FaderUI");
  auto* houseAd = AddScreen<HouseAdUI>(*screens, "HouseAdUI");
  if (auto* services = world.GetSystem<PlatformServices>()) houseAd->provider = services->houseAds();
  AddScreen<LoadingUI>(*screens, "LoadingUI");
  return scene;
}

}  // namespace tb
