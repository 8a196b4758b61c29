/*
 * Adds the game's components to bare models and wires them to the anchors the model builders
 * return. GameTemplates does this lazily, with build functions that run whenever a prefab is
 * built, while AttachStoreComponents does it at once on a store that already stands. Both send
 * furniture through AddFurnitureComponents, so bought and default pieces are wired alike. The
 * pointers AttachStoreComponents collects then go to ApplySceneToManagers, which hands them and
 * the layout's points to the managers existing at that moment.
 */
#include "content/store/Assembly.h"

#include "checkout/Checkout.h"
#include "content/models/BoxModels.h"
#include "content/models/FurnitureModels.h"
#include "content/models/ModelLibrary.h"
#include "content/models/PropModels.h"
#include "core/Catalogue.h"
#include "customers/CustomerController.h"
#include "day/DayNightManager.h"
#include "day/Newspaper.h"
#include "day/NightLight.h"
#include "day/StoreStatusSign.h"
#include "furniture/AnimatedFurniture.h"
#include "furniture/Furniture.h"
#include "ordering/DeliveryController.h"
#include "platform/animation/Animation.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/render/Outline.h"
#include "player/Computer.h"
#include "player/InstructionArrow.h"
#include "player/Radio.h"
#include "progression/TutorialManager.h"
#include "staff/RestockerManager.h"
#include "stock/Box.h"
#include "stock/Display.h"
#include "stock/DisplaySlot.h"
#include "stock/PriceTag.h"
#include "stock/TrashBin.h"
#include "stock/TrashBinManager.h"

namespace tb {

namespace {

constexpr float kBoxMass = 1.2f;
constexpr float kFurnitureMass = 40.f;

// Reuses an outline the model already brought, in whatever state it is, so an object never gets a
// second one here. A new outline starts disabled.
Outline* OutlineOn(GameObject& go) {
  if (auto* existing = go.GetComponent<Outline>()) return existing;
  auto* outline = go.AddComponent<Outline>(Colors::White, 4.f);
  outline->SetEnabled(false);
  return outline;
}

// The first entry with this id, or null for an unknown one, which AddFurnitureComponents accepts.
// The pointer leads into the catalogue itself.
const FurnitureSO* FindFurniture(const Catalogue& catalogue, int id) {
  for (const FurnitureSO& f : catalogue.furniture)
    if (f.ID == id) return &f;
  return nullptr;
}

}  // namespace

// `so` may be null: the display type then comes from the anchors and the id becomes -1. The model
// has to be built first, because every object wired here is reached through the anchors.
Furniture* AddFurnitureComponents(GameObject& piece, const FurnitureSO* so, const FurnitureAnchors& a) {
  auto* rb = piece.AddComponent<Rigidbody>(kFurnitureMass, true);
  Outline* outline = OutlineOn(piece);
  // Stays null for a piece without shelves, and the back link at the end is then skipped.
  Display* display = nullptr;
  if (a.display) {
    display = piece.AddComponent<Display>();
    display->furnitureType = so ? so->furnitureType : a.furnitureType;
    display->purchasePositionTransform = a.purchasePosition;
    for (const SlotAnchors& s : a.slots) {
      // The tag sits on the price tag's root object and the slot on its own transform's object;
      // the slot is given both the tag and that root.
      auto* tag = s.priceTag.root->AddComponent<PriceTag>();
      tag->productInfoObject = s.priceTag.productInfo;
      tag->noProductObject = s.priceTag.noProduct;
      tag->countText = s.priceTag.countText;
      tag->priceText = s.priceTag.priceText;
      // A slot without a highlight object keeps a null outline.
      Outline* empty = s.highlight ? OutlineOn(*s.highlight) : nullptr;
      auto* slot = s.slot->gameObject().AddComponent<DisplaySlot>();
      slot->display = display;
      slot->outline = empty;
      slot->productAreaTransform = s.productArea;
      slot->priceTag = tag;
      slot->priceTagObject = s.priceTag.root;
      slot->setPriceTransform = s.setPriceView;
      slot->displayHeight = s.height;
      // Slots keep the order of the anchors, so an index into this array matches the index in
      // a.slots.
      display->displaySlotArray.push_back(slot);
    }
  }
  Furniture* furniture = nullptr;
  if (a.animated) {
    // Exactly one of the two components is added. Both are handled as Furniture from here on, so
    // the shared fields are set once, after the branch.
    auto* animated = piece.AddComponent<AnimatedFurniture>();
    animated->furnitureAnimation = a.doorAnimation;
    furniture = animated;
  } else {
    furniture = piece.AddComponent<Furniture>();
  }
  furniture->outline = outline;
  furniture->furnitureRb = rb;
  furniture->furnitureID = so ? so->ID : -1;
  // The link back can only be made now, since the display is created before the furniture
  // component.
  if (display) display->furniture = furniture;
  return furniture;
}

// Builds no models with components yet; it only stores the functions that will. These hold raw
// pointers into content_, `models` and `catalogue`, so all three have to outlive every use of the
// prefabs.
GameTemplates::GameTemplates(ModelLibrary& models, Catalogue& catalogue) : content_(models, catalogue) {
  content_.AssignProducts(catalogue);
  // One prefab for each size, in the order of the enum's values. BoxTemplates turns the index back
  // into the size and relies on this order.
  for (int s = 0; s < EnumCount<BoxSize>(); ++s) {
    const auto size = static_cast<BoxSize>(s);
    const Prefab* model = content_.Box(size);
    boxes_.push_back(std::make_unique<Prefab>(Prefab{model->name, [model, size](GameObject& go) {
      // The model comes first: the collider, animation and outline fetched below are those it put
      // on the object.
      model->build(go);
      // Passes false where furniture passes true, so a box is not held in place as a kinematic
      // body.
      auto* rb = go.AddComponent<Rigidbody>(kBoxMass, false);
      auto* box = go.AddComponent<Box>();
      box->boxSize = size;
      box->boxRb = rb;
      box->boxCollider = go.GetComponent<BoxCollider>();
      box->boxAnimation = go.GetComponent<Animation>();
      box->outline = go.GetComponent<Outline>();
      // A model without this child leaves the box's own default for the product area.
      if (Transform* area = go.transform.Find("ProductArea")) box->productAreaTransform = area;
    }}));
  }
  ModelLibrary* lib = &models;
  for (FurnitureSO& f : catalogue.furniture) {
    // The address of the catalogue's own entry is captured, so the entries must not move after
    // this.
    const FurnitureSO* so = &f;
    auto prefab = std::make_unique<Prefab>(Prefab{"Furniture " + f.furnitureName, [so, lib](GameObject& go) {
      // The order matters: the anchors come from the model, and both the body and the components
      // need them.
      const FurnitureAnchors a = BuildFurnitureModel(go, so->model, *lib);
      AttachFurnitureBody(go, a);
      AddFurnitureComponents(go, so, a);
    }});
    // The raw pointer is taken before the move. It stays valid because moving a unique_ptr leaves
    // the prefab at its address.
    f.furniture = prefab.get();
    furniture_.emplace_back(f.ID, std::move(prefab));
  }
  const Prefab* arrow = &content_.InstructionArrow();
  arrow_ = Prefab{"InstructionArrow", [arrow](GameObject& go) {
                    arrow->build(go);
                    // Inside this class the plain name means the member function
                    // InstructionArrow(), so the component type needs its namespace.
                    go.AddComponent<tb::InstructionArrow>();
                  }};
}

// The returned entries point at prefabs owned here and are valid only while this object lives.
std::vector<BoxTemplate> GameTemplates::BoxTemplates() const {
  std::vector<BoxTemplate> out;
  for (int s = 0; s < int(boxes_.size()); ++s) out.push_back({static_cast<BoxSize>(s), boxes_[std::size_t(s)].get()});
  return out;
}

// Null when the catalogue had no piece with this id.
const Prefab* GameTemplates::Furniture(int id) const {
  for (const auto& [fid, prefab] : furniture_)
    if (fid == id) return prefab.get();
  return nullptr;
}

// Call it once for each store: it adds components without checking for earlier ones, outlines
// excepted. Fittings the store lacks leave their pointer null in the result.
StoreComponents AttachStoreComponents(StoreLayout& store, const Catalogue& catalogue) {
  StoreComponents parts;
  for (FurniturePlacement& d : store.defaultDisplays) {
    Furniture* f = AddFurnitureComponents(*d.object, FindFurniture(catalogue, d.furnitureID), d.anchors);
    // Sorted by what the piece turned out to be, not by the list it came from: a piece in the
    // display list that got no Display joins the furniture.
    if (Display* display = d.object->GetComponent<Display>()) parts.defaultDisplays.push_back(display);
    else parts.defaultFurniture.push_back(f);
  }
  for (FurniturePlacement& p : store.defaultFurniture)
    parts.defaultFurniture.push_back(AddFurnitureComponents(*p.object, FindFurniture(catalogue, p.furnitureID), p.anchors));

  for (CheckoutPoints& cp : store.checkouts) {
    auto* c = cp.object->AddComponent<Checkout>();
    // The counter's anchors supply the grid, till and cash points, while the views and queue spots
    // come from the checkout's own points.
    const CounterAnchors& k = cp.counter;
    c->outline = OutlineOn(*cp.object);
    c->counterView = cp.viewCamera;
    c->leaveTransform = cp.leave;
    c->checkoutPositionTransformArray = cp.queueSpots;
    c->gridLayoutInCheckout = k.grid;
    c->productPlacementTransform = k.surface;
    c->waitingObject = k.till.waitingSign;
    c->totalAmountText = k.till.totalAmountText;
    c->cashPanel = k.till.cashPanel;
    c->cashReceivedAmountText = k.till.cashReceivedAmountText;
    c->cashTotalAmountText = k.till.cashTotalAmountText;
    c->cashChangeAmountText = k.till.cashChangeAmountText;
    c->cashGiveAmountText = k.till.cashGiveAmountText;
    c->cardPanel = k.till.cardPanel;
    c->cardTotalAmountText = k.till.cardTotalAmountText;
    c->moneySourceTransform = k.cashDrawer;
    c->moneyDestinationTransform = k.changePoint;
    c->cashierTransform = k.cashierSpot;
    parts.checkouts.push_back(c);
  }

  if (GameObject* monitor = store.computer.desk.monitor) {
    auto* computer = monitor->AddComponent<Computer>();
    computer->outlineArray = {OutlineOn(*monitor)};
    computer->vCamObject = store.computer.viewCamera;
    computer->leaveTransform = store.computer.leave;
    parts.computer = computer;
  }
  if (store.radio) {
    auto* radio = store.radio->AddComponent<Radio>();
    radio->outline = OutlineOn(*store.radio);
    parts.radio = radio;
  }
  if (store.newspaper.object) {
    auto* paper = store.newspaper.object->AddComponent<Newspaper>();
    paper->outline = OutlineOn(*store.newspaper.object);
    paper->frontPageRenderer = store.newspaper.stand.frontPage;
    paper->frontPages = store.newspaper.stand.frontPages;
    parts.newspaper = paper;
  }
  if (store.storeSign.sign.board) {
    GameObject& board = store.storeSign.sign.board->gameObject();
    auto* sign = board.AddComponent<StoreStatusSign>();
    sign->outline = OutlineOn(board);
    parts.storeSign = sign;
  }
  if (store.trashBin.object) {
    auto* bin = store.trashBin.object->AddComponent<TrashBin>();
    bin->outline = OutlineOn(*store.trashBin.object);
    bin->discardPositionTransform = store.trashBin.bin.discard;
    bin->trashPositionTransform = store.trashBin.bin.trash;
    bin->capTransform = store.trashBin.bin.cap;
    parts.trashBin = bin;
  }
  if (store.root) {
    // One component on the store's root looks after the lamps of the whole layout.
    parts.nightLight = store.root->AddComponent<NightLight>();
    parts.nightLight->lightList = store.lamps;
  }
  // Only gathered here; they reach the SectionController in ApplySceneToManagers.
  for (const SectionParts& s : store.sections) parts.sectionToggles.push_back({s.ID, s.disableObjectList, s.enableObjectList});
  return parts;
}

// Managers are found through their Instance pointers, and one that does not exist yet is passed
// over silently. Run this after creating the managers and after AttachStoreComponents has filled
// `parts`.
void ApplySceneToManagers(const StoreLayout& store, const StoreComponents& parts, const GameTemplates& templates) {
  if (CustomerController* c = CustomerController::Instance) {
    c->entryPointTransformArray = store.entryPoints;
    c->doorLocationTransform = store.doorPoint;
    c->exitPointTransform = store.exitPoint;
  }
  if (DeliveryController* d = DeliveryController::Instance) d->deliveryLocationTransform = store.deliveryPoint;
  if (TutorialManager* t = TutorialManager::Instance) {
    t->tutorialBoxSpawnTransform = store.tutorial.boxSpawn;
    t->tutorialDisplayTransform = store.tutorial.display;
    t->tutorialBinTransform = store.tutorial.bin;
    t->tutorialStoreSignTransform = store.tutorial.storeSign;
    t->tutorialCheckoutTransform = store.tutorial.checkout;
    t->tutorialComputerTransform = store.tutorial.computer;
    // Keeps an address inside `templates`, which therefore has to outlive the tutorial.
    t->arrowTemplate = &templates.InstructionArrow();
  }
  if (SectionController* s = SectionController::Instance) s->sectionToggleList = parts.sectionToggles;
  if (RestockerManager* r = RestockerManager::Instance) {
    r->restockerTransformArray = store.restockerSpawnPoints;
    r->boxThrowSpotTransform = store.boxThrowSpot;
  }
  // Null when the store has no bin, which replaces whatever the manager held.
  if (TrashBinManager* b = TrashBinManager::Instance) b->trashBin = parts.trashBin;
  if (DayNightManager* day = DayNightManager::Instance) {
    day->directionalLight = store.sun;
    // The sky material is followed by four sets, night, day, sunset and sunrise, each with a
    // texture, an ambient colour and a light colour.
    day->skyboxMaterial = store.skyMaterial;
    day->skyboxNight = store.sky.night.texture;
    day->nightAmbientColor = store.sky.night.ambient;
    day->nightLightColor = store.sky.night.light;
    day->skyboxDay = store.sky.day.texture;
    day->dayAmbientColor = store.sky.day.ambient;
    day->dayLightColor = store.sky.day.light;
    day->skyboxSunset = store.sky.sunset.texture;
    day->sunsetAmbientColor = store.sky.sunset.ambient;
    day->sunsetLightColor = store.sky.sunset.light;
    day->skyboxSunrise = store.sky.sunrise.texture;
    day->sunriseAmbientColor = store.sky.sunrise.ambient;
    day->sunriseLightColor = store.sky.sunrise.light;
    day->storeStatusSign = parts.storeSign;
  }
}

}  // namespace tb
