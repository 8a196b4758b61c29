// A small store for the customers' and the checkout's tests: a walkable floor, the game's
// managers, fixture shelves with one slot each, fixture counters with their queue spots, and
// (when a test asks) the player at a counter. The managers come from the game's start-up
// (GameStartup, in its order); tests make their pieces, then call Build() (the managers that take
// the scene's pieces) and Start().
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checkout/Checkout.h"
#include "checkout/CheckoutInteraction.h"
#include "checkout/CheckoutInteractionUI.h"
#include "checkout/CheckoutManager.h"
#include "checkout/MoneyGenerator.h"
#include "core/PaymentUtility.h"
#include "content/game/GameAssembly.h"
#include "core/Definitions.h"
#include "core/IDManager.h"
#include "core/MoneyController.h"
#include "core/SaveController.h"
#include "customers/Customer.h"
#include "customers/CustomerController.h"
#include "customers/CustomerGenerator.h"
#include "customers/CustomerMessageGenerator.h"
#include "customers/NavmeshManager.h"
#include "day/DailyStatisticsManager.h"
#include "day/DayNightManager.h"
#include "day/StoreStatus.h"
#include "platform/core/World.h"
#include "platform/input/InputSystem.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavMeshSurfaceSource.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PresentSystem.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/save/SaveStore.h"
#include "platform/save/save_test_support.h"
#include "platform/script/ScriptSystem.h"
#include "platform/ui/UISystem.h"
#include "player/InteractionController.h"
#include "player/MovementUI.h"
#include "player/PlayerController.h"
#include "pricing/PriceController.h"
#include "kit/NotificationController.h"
#include "stock/AnimationUtility.h"
#include "stock/Display.h"
#include "stock/DisplayManager.h"
#include "stock/DisplaySlot.h"
#include "stock/Product.h"

namespace tb::test {

inline constexpr float kFrame = 1.f / 60.f;

// A product definition for the fixture catalogue.
inline std::unique_ptr<ProductSO> MakeProduct(int id, std::string name, std::string type, float minPrice, float marketPrice) {
  auto p = std::make_unique<ProductSO>();
  p->ID = id;
  p->productName = std::move(name);
  p->productType = std::move(type);
  // Derived from the given prices: with a minimum of 1 and a market price of 1.5, as for bread,
  // the base is 0.8 and the maximum 4.5.
  p->basePrice = minPrice * 0.8f;
  p->minPrice = minPrice;
  p->maxPrice = marketPrice * 3.f;
  p->marketPrice = marketPrice;
  // Six units fill the 3 by 2 grid set on the next line, so a change to one calls for a change to
  // the other.
  p->gridLayoutInDisplay.productCount = 6;
  p->gridLayoutInDisplay.dimension = {3, 2};
  p->gridLayoutInDisplay.spacing = {0.15f, 0.2f, 0.15f};
  p->model.size = Vec3(0.1f, 0.15f, 0.1f);
  return p;
}

// The constructor sets up the engine, the early managers, three products and the floor. MakeShelf
// and MakeCounter only collect their pieces, and Build hands the collected lists over in one go,
// so pieces have to be made before Build and stepping begins with Start.
class StoreWorld : public ::testing::Test {
 protected:
  StoreWorld() : StoreWorld(nullptr) {}
  // With a window the world is drawn (rendered tests); without one it runs headless.
  explicit StoreWorld(Window* window) {
    script = world.AddSystem<ScriptSystem>();  // first, as in the game: queries and scripted play
    script->SetQuitAtEnd(false);
    EngineOptions engine;
    engine.window = window;
    engine.pumpEvents = false;
    engine.services = false;
    engine.audio = false;
    const EngineSystems systems = AddEngineSystems(world, engine);
    input = systems.input;
    physics = systems.physics;
    nav = systems.navigation;
    render = systems.render;
    // Fixes the screen at 1280 x 720, so layout and screen positions do not depend on a real
    // window.
    render->SetHeadlessScreenSize({1280.f, 720.f});
    uiSystem = systems.ui;
    present = systems.present;

    // Names the parts this fixture wants; Build can still take the customers out, since their
    // managers are only added there.
    startup_.emplace(world, store, nullptr, GameContent{},
                     GameParts{GamePart::Notifications, GamePart::Day, GamePart::Animations, GamePart::Prices,
                               GamePart::Displays, GamePart::Checkout, GamePart::Customers});
    // Has to come before AddProduct and AddManagers: it supplies the save and the IDManager that
    // the lines below write to.
    const GameStateManagers state = startup_->AddGameState();
    game = startup_->scene().game;
    save = state.save;
    save->Tutorial.Step = 13;  // the tutorial is over unless a test says otherwise
    ids = state.ids;
    // A unit with a body the checkout's ray can hit.
    unitPrefab = Prefab{"Unit", [this](GameObject& go) {
                          go.SetLayer(world.layers().NameToLayer(LayerNames::Product));
                          // The centre sits at half the height of 0.15, so the unit's origin is at
                          // its base and it stands on whatever it is placed on.
                          go.AddComponent<BoxCollider>(Vec3(0.1f, 0.15f, 0.1f), Vec3(0.f, 0.075f, 0.f));
                          GameObject* look = world.CreateObject("Look", &go.transform);
                          look->transform.localPosition = Vec3(0.f, 0.075f, 0.f);
                          look->AddComponent<MeshRenderer>(Look({0.1f, 0.15f, 0.1f}), Material::Create({0.95f, 0.85f, 0.3f, 1.f}));
                          go.AddComponent<Product>();
                        }};
    // Registered before AddManagers, so the managers created there can already find these
    // products.
    milk = AddProduct(MakeProduct(1, "Oat", "Milk", 2.f, 2.f));
    bread = AddProduct(MakeProduct(2, "Rye", "Bread", 1.f, 1.5f));
    cheese = AddProduct(MakeProduct(3, "Gouda", "Cheese", 4.f, 5.f));
    money = state.money;
    startup_->AddManagers();
    notifications = NotificationController::Instance;
    // Keeps every message for LastMessage and the tests. The subscription is the last member, so
    // it ends before the world and its controller are destroyed.
    messages_ = notifications->OnDisplayMessage.Scoped([this](const OnDisplayMessageEventArgs& e) { shown.push_back(e); });
    statistics = DailyStatisticsManager::Instance;
    status = StoreStatus::Instance;
    dayNight = DayNightManager::Instance;
    dayNight->tickTimer = 1e9f;  // the clock stands still unless a test moves it
    dayNight->SetCurrentTime(600);
    prices = PriceController::Instance;

    // The floor: 16 x 16 m, walkable and solid.
    GameObject* floor = world.CreateObject("Floor");
    floor->SetLayer(world.layers().NameToLayer(LayerNames::Floor));
    // The slab is 0.2 thick and centred at -0.1, which puts its top at y = 0, the height used for
    // the points and pieces.
    floor->transform.localPosition = Vec3(0.f, -0.1f, 0.f);
    floor->AddComponent<BoxCollider>(Vec3(16.f, 0.2f, 16.f));
    // Covers the same box as the collider, so walkers can use exactly the floor that is solid.
    floor->AddComponent<NavMeshSurfaceSource>(Vec3(0.f), Vec3(16.f, 0.2f, 16.f));
    floor->AddComponent<MeshRenderer>(Look({16.f, 0.2f, 16.f}), Material::Create({0.82f, 0.8f, 0.76f, 1.f}));
    GameObject* sun = world.CreateObject("Sun");
    sun->transform.LookAt(Vec3(0.3f, -1.f, -0.4f));
    sun->AddComponent<Light>(LightType::Directional);

    // All three points lie within the floor's 8 m half width, so agents can find a path to them.
    entry = Point("Entry", {0.f, 0.f, 6.f});
    door = Point("Door", {0.f, 0.f, 3.f});
    exitPoint = Point("Exit", {-5.f, 0.f, 5.f});
  }

  static MeshPtr Look(Vec3 size) { return std::make_shared<Mesh>(Primitives::Box(size)); }
  // The look is a child object of its own, so its size and offset stay separate from the collider
  // on the parent.
  void AddLook(GameObject& go, Vec3 center, Vec3 size, Color color) {
    GameObject* look = world.CreateObject("Look", &go.transform);
    look->transform.localPosition = center;
    look->AddComponent<MeshRenderer>(Look(size), Material::Create(color));
  }

  // Returns a pointer that lasts as long as the fixture: products_ owns the definition, and
  // growing the vector moves only the unique_ptr, not the ProductSO that `ids` also points to.
  const ProductSO* AddProduct(std::unique_ptr<ProductSO> p) {
    p->product = &unitPrefab;
    // The raw pointer is taken here, before the move below empties `p`.
    ids->productList.push_back(p.get());
    products_.push_back(std::move(p));
    return products_.back().get();
  }

  Transform* Point(const std::string& name, Vec3 at, float yaw = 0.f) {
    GameObject* go = world.CreateObject(name);
    go->transform.SetPositionAndRotation(at, QuatFromYaw(yaw));
    return &go->transform;
  }

  // A shelf standing at `at` with one slot; walkers buy from its front (+z side).
  DisplaySlot* MakeShelf(Vec3 at, DisplayHeight height = DisplayHeight::MID) {
    GameObject* shelf = world.CreateObject("Shelf");
    shelf->transform.localPosition = at;
    shelf->SetLayer(world.layers().NameToLayer(LayerNames::Furniture));
    shelf->AddComponent<BoxCollider>(Vec3(1.6f, 1.8f, 0.5f), Vec3(0.f, 0.9f, 0.f));
    // Same box as the collider, so paths lead around the shelf instead of into it.
    shelf->AddComponent<NavMeshObstacle>(Vec3(0.f, 0.9f, 0.f), Vec3(1.6f, 1.8f, 0.5f));
    AddLook(*shelf, {0.f, 0.9f, 0.f}, {1.6f, 1.8f, 0.5f}, {0.55f, 0.4f, 0.3f, 1.f});
    GameObject* front = world.CreateObject("Purchase", &shelf->transform);
    // The shelf is 0.5 deep, so its front face is at 0.25 and the buying spot is half a metre
    // clear of it.
    front->transform.localPosition = Vec3(0.f, 0.f, 0.75f);
    GameObject* slotObject = world.CreateObject("Slot", &shelf->transform);
    // Only LOW gets the low slot at 0.3; any other height uses 0.9.
    slotObject->transform.localPosition = Vec3(0.f, height == DisplayHeight::LOW ? 0.3f : 0.9f, 0.f);
    auto* slot = slotObject->AddComponent<DisplaySlot>();
    slot->displayHeight = height;
    auto* display = shelf->AddComponent<Display>();
    display->purchasePositionTransform = &front->transform;
    display->displaySlotArray = {slot};
    // Remembered for Build, which passes the list on as the store's default displays.
    displays_.push_back(display);
    return slot;
  }

  // Returns void because ASSERT_TRUE needs it. A unit the slot refuses ends only this function, so
  // the test goes on with fewer units and a recorded failure.
  void Stock(DisplaySlot* slot, const ProductSO& product, int units) {
    for (int i = 0; i < units; ++i) {
      Product* unit = SpawnProduct(product, *slot->productAreaTransform);
      ASSERT_TRUE(slot->AddProduct(unit, false));
    }
  }

  // A counter at `at`: the surface faces +z, where the queue forms; the player serves from -z.
  Checkout* MakeCounter(Vec3 at, int spots = 3) {
    GameObject* counter = world.CreateObject("Counter");
    counter->transform.localPosition = at;
    counter->AddComponent<BoxCollider>(Vec3(1.6f, 0.9f, 0.6f), Vec3(0.f, 0.45f, 0.f));
    counter->AddComponent<NavMeshObstacle>(Vec3(0.f, 0.45f, 0.f), Vec3(1.6f, 0.9f, 0.6f));
    AddLook(*counter, {0.f, 0.45f, 0.f}, {1.6f, 0.9f, 0.6f}, {0.3f, 0.45f, 0.6f, 1.f});
    auto* checkout = counter->AddComponent<Checkout>();
    for (int k = 0; k < spots; ++k) {
      GameObject* spot = world.CreateObject("Spot" + std::to_string(k), &counter->transform);
      // The queue runs away from the counter in steps of 0.9 m: three spots stand at z = 0.8, 1.7
      // and 2.6.
      spot->transform.localPosition = Vec3(0.4f, 0.f, 0.8f + 0.9f * static_cast<float>(k));
      spot->transform.localRotation = QuatFromYaw(0.f);  // facing -z, the counter
      checkout->checkoutPositionTransformArray.push_back(&spot->transform);
    }
    GameObject* surface = world.CreateObject("Surface", &counter->transform);
    // Level with the top of the 0.9 m high counter, so goods rest on it.
    surface->transform.localPosition = Vec3(0.f, 0.9f, 0.f);
    checkout->productPlacementTransform = &surface->transform;
    // Matches the 4 by 3 grid on the next line; the two have to change together.
    checkout->gridLayoutInCheckout.productCount = 12;
    checkout->gridLayoutInCheckout.dimension = {4, 3};
    checkout->gridLayoutInCheckout.spacing = {0.16f, 0.2f, 0.14f};
    checkout->gridLayoutInCheckout.offset = {0.f, 0.f, 0.f};
    checkout->scanSlideDistance = -0.2f;  // the fixture counter is short
    GameObject* drawer = world.CreateObject("Drawer", &counter->transform);
    // The drawer is on the player's side (-z), while the change spot below is on the customers'
    // side (+z).
    drawer->transform.localPosition = Vec3(-0.5f, 0.9f, -0.2f);
    checkout->moneySourceTransform = &drawer->transform;
    GameObject* change = world.CreateObject("Change", &counter->transform);
    change->transform.localPosition = Vec3(-0.5f, 0.9f, 0.2f);
    checkout->moneyDestinationTransform = &change->transform;
    GameObject* view = world.CreateObject("CounterView", &counter->transform);
    view->transform.localPosition = Vec3(0.f, 1.7f, -0.9f);
    view->transform.localRotation = QuatFromEuler({-40.f, 180.f, 0.f});  // looking at the surface
    // No blend, so the view switches at once and tests need not wait for the camera.
    view->AddComponent<Camera>()->blendTime = 0.f;
    // Switched off at first, so the counter's camera does not compete with the player's.
    view->SetActive(false);
    checkout->counterView = view;
    GameObject* leave = world.CreateObject("CounterLeave");
    // Not a child of the counter, so its place is worked out in world space from `at`: 1.6 m
    // behind it.
    leave->transform.SetPositionAndRotation(at + Vec3(0.f, 0.f, -1.6f), QuatFromYaw(180.f));
    checkout->leaveTransform = &leave->transform;
    counters_.push_back(checkout);
    return checkout;
  }

  // The player standing just behind the counter, looking at it, with the checkout's
  // interaction and screen.
  void MakePlayer(Checkout* facing) {
    player = world.CreateObject("Player");
    player->SetLayer(world.layers().NameToLayer(LayerNames::Player));
    // The counter reaches 0.3 back and the capsule is 0.3 wide on each side, which leaves a gap of
    // half a metre.
    const Vec3 at = facing->transform().Position() + Vec3(0.f, 0.f, -1.1f);
    player->transform.localPosition = at;
    // Without frozen rotation the physics could tip the capsule over.
    player->AddComponent<Rigidbody>(70.f)->SetFreezeRotation(true);
    // Centred at half its height of 1.8, so the player's origin is at the feet.
    player->AddComponent<CapsuleCollider>(0.3f, 1.8f, Vec3(0.f, 0.9f, 0.f));
    GameObject* camera = world.CreateObject("Main Camera", &player->transform);
    camera->transform.localPosition = Vec3(0.f, 1.6f, 0.f);
    camera->AddComponent<Camera>()->blendTime = 0.f;
    playerController = player->AddComponent<PlayerController>();
    interaction = player->AddComponent<InteractionController>();
    // Given by hand because the camera is a child object, not a component of the player.
    interaction->mainCameraTransform = &camera->transform;
    checkoutInteraction = player->AddComponent<CheckoutInteraction>();
    movement = world.CreateObject("MovementUI")->AddComponent<MovementUI>();
    GameObject* screenObject = world.CreateObject("CheckoutInteractionUI");
    screen = screenObject->AddComponent<CheckoutInteractionUI>();
  }

  // The managers that take the scene's pieces.
  void Build(bool withCustomers = true) {
    // Must happen before AddStoreManagers, which creates the managers for the parts still listed.
    if (!withCustomers) startup_->parts().Without(GamePart::Customers);
    // Taken over at this point, so a test fills customerTemplates before it calls Build.
    startup_->content().customers = customerTemplates;
    StoreComponents fittings;
    fittings.defaultDisplays = displays_;
    fittings.checkouts = counters_;
    startup_->AddStoreManagers(std::move(fittings));
    // These managers exist only from here on; until Build has run, the fixture's pointers to them
    // are null.
    displayManager = DisplayManager::Instance;
    checkoutManager = CheckoutManager::Instance;
    moneyGenerator = MoneyGenerator::Instance;
    messageGenerator = CustomerMessageGenerator::Instance;
    // Leaves `generator`, `navmesh` and `customers` null for a store without customers.
    if (!withCustomers) return;
    generator = CustomerGenerator::Instance;
    navmesh = NavmeshManager::Instance;
    customers = CustomerController::Instance;
    customers->entryPointTransformArray = {entry};
    customers->doorLocationTransform = door;
    customers->exitPointTransform = exitPoint;
  }

  void Start() {
    world.Start();
    // One frame passes before the player is turned, so the scene has been stepped once by then.
    Frames(1);
    if (player) {
      // Facing the counter.
      playerController->SetPositionAndRotation(player->transform.Position(), {-35.f, 180.f, 0.f});
      // Another frame lets the new position and view take effect before the test acts.
      Frames(1);
    }
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }
  // Adds a half to round to the nearest frame, so a product just under a whole number, such as
  // 5.9999, still gives 6 frames.
  void Seconds(float s) { Frames(static_cast<int>(s * 60.f + 0.5f)); }
  // Steps until `done` holds, at most `maxSeconds`; true when it held.
  bool RunUntil(const std::function<bool()>& done, float maxSeconds = 60.f) {
    const int frames = static_cast<int>(maxSeconds * 60.f);
    for (int i = 0; i < frames; ++i) {
      // Asked before each step, so a condition that already holds costs no time at all.
      if (done()) return true;
      world.Step(kFrame);
    }
    // Asked once more because the last step may have been the one that fulfilled it.
    return done();
  }

  // Adds an entry without looking for an earlier one, so set the price of a product only once.
  void SetPrice(const ProductSO& product, float price) {
    save->Price.PlayerProductPriceList.emplace_back(product.ID, price);
  }

  // The only customer in the store (the first one spawned).
  Customer* FirstCustomer() const {
    auto list = world.FindAll<Customer>();
    return list.empty() ? nullptr : list.front();
  }

  const std::string& LastMessage() const {
    // Static because the function returns a reference, which must not point to a local that is
    // gone.
    static const std::string none;
    return shown.empty() ? none : shown.back().message;
  }

  // Declared before the world, which refers to them until it is gone.
  std::vector<std::unique_ptr<ProductSO>> products_;
  // Every product definition points to this one prefab, and its function captures the fixture, so
  // both must stay where they are.
  Prefab unitPrefab;
  // Figures that stand where they are spawned (their agent has no speed).
  Prefab frozenFigure{"Frozen", [](GameObject& go) {
                        auto* agent = go.AddComponent<NavMeshAgent>();
                        agent->speed = 0.f;
                        agent->acceleration = 0.f;
                      }};
  // The looks the customer generator uses (empty: its bare figure).
  std::vector<const Prefab*> customerTemplates;

  // The order of these members matters: the store needs the folder's path, the world's
  // SaveController needs the store, and destruction runs the other way round.
  testing_support::TempDir dir;
  SaveStore store{dir.path()};
  World world{1};
  // Optional because it can only be made in the constructor's body, after the engine's systems are
  // in the world.
  std::optional<GameStartup> startup_;
  // From here on the plain pointers own nothing; what they point to lives in the world.
  ScriptSystem* script = nullptr;
  InputSystem* input = nullptr;
  PhysicsSystem* physics = nullptr;
  NavigationSystem* nav = nullptr;
  RenderSystem* render = nullptr;
  PresentSystem* present = nullptr;
  UISystem* uiSystem = nullptr;
  GameObject* game = nullptr;
  SaveController* save = nullptr;
  IDManager* ids = nullptr;
  MoneyController* money = nullptr;
  NotificationController* notifications = nullptr;
  DailyStatisticsManager* statistics = nullptr;
  StoreStatus* status = nullptr;
  DayNightManager* dayNight = nullptr;
  PriceController* prices = nullptr;
  DisplayManager* displayManager = nullptr;
  CheckoutManager* checkoutManager = nullptr;
  MoneyGenerator* moneyGenerator = nullptr;
  CustomerMessageGenerator* messageGenerator = nullptr;
  CustomerGenerator* generator = nullptr;
  NavmeshManager* navmesh = nullptr;
  CustomerController* customers = nullptr;
  // This and the five pointers after it stay null until MakePlayer; Start tests `player` to decide
  // whether there is anyone to turn.
  GameObject* player = nullptr;
  PlayerController* playerController = nullptr;
  InteractionController* interaction = nullptr;
  CheckoutInteraction* checkoutInteraction = nullptr;
  CheckoutInteractionUI* screen = nullptr;
  MovementUI* movement = nullptr;
  Transform* entry = nullptr;
  Transform* door = nullptr;
  Transform* exitPoint = nullptr;
  const ProductSO* milk = nullptr;
  const ProductSO* bread = nullptr;
  const ProductSO* cheese = nullptr;
  std::vector<OnDisplayMessageEventArgs> shown;

 private:
  std::vector<Display*> displays_;
  std::vector<Checkout*> counters_;
  Subscription messages_;
};

}  // namespace tb::test
