/*
 * Fills containers of named build functions in the constructor; run on an object, a build function
 * gives it a model and then whatever layer, tag, colliders and outline its kind needs. The
 * functions keep a raw pointer to the model library, and the product ones also point at their
 * catalogue entries, so both must outlive the last use of a template. Lookups hand out non-owning
 * pointers, which stay valid while this object lives. AssignProducts copies the product pointers
 * back into a catalogue.
 */
#include "content/models/ContentPrefabs.h"

#include <algorithm>

#include "content/models/BoxModels.h"
#include "content/models/FurnitureModels.h"
#include "content/models/ModelLibrary.h"
#include "content/models/MoneyModels.h"
#include "content/models/Palette.h"
#include "content/models/ProductModels.h"
#include "content/models/PropModels.h"
#include "content/models/ShapeBuilder.h"
#include "content/models/WalkerModels.h"
#include "core/Catalogue.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"

namespace tb {

namespace {

namespace P = Primitives;

void AddOutline(GameObject& go) {
  auto* outline = go.AddComponent<Outline>(Colors::White, 4.f);
  outline->SetEnabled(false);
}

// The number is looked up in the object's own world at build time, because the constructor has no
// world to ask. The object must therefore belong to a world before its template runs.
int Layer(GameObject& go, std::string_view name) { return go.world().layers().NameToLayer(name); }

// A shopping basket hanging from the hand.
void BuildBasket(GameObject& parent, ModelLibrary& lib) {
  // Walkers with a basket share one mesh through this key. It is modelled around the grip: the bar
  // is at y 0.05 and the floor at -0.2, so nearly all of it hangs below the origin.
  MeshPtr mesh = lib.CachedMesh("walker:basket", [] {
    ShapeBuilder b;
    const Color red = StoreColors::Red;
    b.Add(P::Box({0.34f, 0.01f, 0.22f}), {0.f, -0.2f, 0.f}, red);
    for (float s : {-1.f, 1.f}) {
      b.Add(P::Box({0.34f, 0.14f, 0.01f}), {0.f, -0.14f, s * 0.11f}, red);
      b.Add(P::Box({0.01f, 0.14f, 0.22f}), {s * 0.17f, -0.14f, 0.f}, red);
      b.Add(P::Box({0.015f, 0.14f, 0.015f}), {s * 0.1f, -0.02f, 0.f}, StoreColors::Charcoal);
    }
    b.Add(P::Box({0.22f, 0.015f, 0.02f}), {0.f, 0.05f, 0.f}, StoreColors::Charcoal);
    return b.Build();
  });
  // The mesh is longest in x (0.34 against 0.22), and the quarter turn lays that side along the
  // parent's z.
  GameObject* bag = AddChild(parent, "Bag", {0.f, -0.04f, 0.f}, QuatFromYaw(90.f));
  AddMeshChild(*bag, "Basket", mesh, lib.Material(MaterialKind::Solid));
}

// The look is captured by value, so the template does not depend on the list it came from. The
// library is captured as a pointer.
Prefab WalkerPrefab(std::string name, WalkerLook look, ModelLibrary* lib, bool basket) {
  return Prefab{std::move(name), [look, lib, basket](GameObject& go) {
                  const WalkerParts w = BuildWalkerModel(go, look, *lib);
                  GameObject& hand = w.payPoint->gameObject();
                  GameObject* cash = AddChild(hand, "CashProp");
                  BuildCashProp(*cash, *lib);
                  // The props are built once and start inactive, so showing one takes a SetActive
                  // call and no building.
                  cash->SetActive(false);
                  GameObject* card = AddChild(hand, "CardProp");
                  BuildCardProp(*card, *lib);
                  card->SetActive(false);
                  if (basket) BuildBasket(w.rig.joint(HumanoidJoint::HandL)->gameObject(), *lib);
                }};
}

}  // namespace

void AttachFurnitureBody(GameObject& piece, const FurnitureAnchors& a) {
  Layers& layers = piece.world().layers();
  piece.SetTag("Furniture");
  // This must come before the slot loop: run afterwards, it would put slots below the piece back
  // on the furniture layer.
  piece.SetLayerRecursively(layers.NameToLayer(LayerNames::Furniture));
  for (const Bounds& b : a.colliders) piece.AddComponent<BoxCollider>(b.Size(), b.Center());
  const int slotLayer = layers.NameToLayer(LayerNames::DisplaySlot);
  for (const SlotAnchors& s : a.slots) {
    GameObject& slot = s.slot->gameObject();
    slot.SetLayer(slotLayer);
    auto* target = slot.AddComponent<BoxCollider>(s.target.Size(), s.target.Center());
    target->SetTrigger(true);
  }
  // Walkers go round the piece; a rug is walked over.
  if (!a.bounds.Empty() && a.bounds.max.y > 0.05f) {
    // The obstacle stands on y 0 and is at least 0.3 high, whatever the model's own lowest point.
    // A top at 1.8 gives height 1.8 and centre 0.9; a top at 0.1 gives height 0.3 and centre 0.15.
    // Pieces with a top at 0.05 or less get no obstacle.
    const Vec3 size(a.bounds.Size().x, std::max(a.bounds.max.y, 0.3f), a.bounds.Size().z);
    const Vec3 centre(a.bounds.Center().x, size.y * 0.5f, a.bounds.Center().z);
    piece.AddComponent<NavMeshObstacle>(centre, size);
  }
}

ContentPrefabs::ContentPrefabs(ModelLibrary& models, const Catalogue& catalogue) {
  ModelLibrary* lib = &models;
  for (const ProductSO& p : catalogue.products) {
    // The build function keeps this address, so the catalogue's product list must not be moved or
    // resized while the templates are in use.
    const ProductSO* product = &p;
    products_[p.ID] = std::make_unique<Prefab>(Prefab{"Product " + p.productName, [product, lib](GameObject& go) {
      MeshRenderer* r = BuildProductModel(go, *product, *lib);
      go.SetLayer(Layer(go, LayerNames::Product));
      const Bounds b = r->mesh->bounds();
      // Each side is at least 0.01, so a flat mesh still gets a box with volume. The centre comes
      // from the mesh bounds because a model need not be centred on its origin.
      auto* collider = go.AddComponent<BoxCollider>(glm::max(b.Size(), Vec3(0.01f)), b.Center());
      collider->SetTrigger(true);
      collider->SetEnabled(false);
      AddOutline(go);
    }});
  }
  for (int s = 0; s < EnumCount<BoxSize>(); ++s) {
    const auto size = static_cast<BoxSize>(s);
    // The enum value is the index here and in Box(), so BoxSize may not have more values than the
    // array has places.
    boxes_[std::size_t(s)] = std::make_unique<Prefab>(Prefab{"Box " + std::string(EnumName(size)), [size, lib](GameObject& go) {
      const BoxAnchors a = BuildBoxModel(go, size, *lib);
      go.SetTag("Box");
      // Runs after the model is built, since the flaps and other children must exist to receive
      // the layer.
      go.SetLayerRecursively(Layer(go, LayerNames::Box));
      go.AddComponent<BoxCollider>(a.colliderSize);
      AddOutline(go);
    }});
  }
  for (const FurnitureSO& f : catalogue.furniture) {
    // A copy of the name is captured, so unlike the product templates these do not refer back to
    // the catalogue.
    const std::string model = f.model;
    furniture_[f.ID] = std::make_unique<Prefab>(Prefab{"Furniture " + f.furnitureName, [model, lib](GameObject& go) {
      const FurnitureAnchors a = BuildFurnitureModel(go, model, *lib);
      AttachFurnitureBody(go, a);
      AddOutline(go);
    }});
  }
  // One index serves notes and coins, so there must be as many coin kinds as banknote values.
  for (int i = 0; i < int(kBanknoteValues.size()); ++i) {
    notes_.push_back(std::make_unique<Prefab>(Prefab{"Banknote " + std::to_string(int(kBanknoteValues[std::size_t(i)])),
                                                     [i, lib](GameObject& go) {
                                                       BuildBanknoteModel(go, i, *lib);
                                                       go.AddComponent<BoxCollider>(kBanknoteSize);
                                                     }}));
    coins_.push_back(std::make_unique<Prefab>(Prefab{"Coin " + std::to_string(i), [i, lib](GameObject& go) {
      BuildCoinModel(go, i, *lib);
      const float r = CoinRadius(i);
      // The disc faces along z: its diameter fills x and y, and its thickness is the depth. A
      // radius of 0.01 gives a box 0.02 wide and high.
      go.AddComponent<BoxCollider>(Vec3(2.f * r, 2.f * r, kCoinThickness));
    }}));
  }
  for (const WalkerLook& look : CustomerLooks())
    customers_.push_back(std::make_unique<Prefab>(WalkerPrefab("Customer " + look.name, look, lib, true)));
  restocker_ = WalkerPrefab("Restocker", RestockerLook(), lib, false);
  cashier_ = WalkerPrefab("Cashier", CashierLook(), lib, false);
  arrow_ = Prefab{"InstructionArrow", [lib](GameObject& go) { BuildInstructionArrow(go, *lib); }};
}

// Uses find, as operator[] would insert an empty entry for an unknown id. If two products share an
// ID, the later one in the catalogue is returned.
const Prefab* ContentPrefabs::Product(int id) const {
  auto it = products_.find(id);
  return it == products_.end() ? nullptr : it->second.get();
}

const Prefab* ContentPrefabs::Box(BoxSize size) const {
  const int i = static_cast<int>(size);
  return i >= 0 && i < int(boxes_.size()) ? boxes_[std::size_t(i)].get() : nullptr;
}

const Prefab* ContentPrefabs::Furniture(int id) const {
  auto it = furniture_.find(id);
  return it == furniture_.end() ? nullptr : it->second.get();
}

namespace {
// Keeps the order of the source, so an index into the result matches the index the template was
// built with. The vector is new on each call, but the prefabs stay owned by the members.
std::vector<const Prefab*> Raw(const std::vector<std::unique_ptr<Prefab>>& v) {
  std::vector<const Prefab*> out;
  for (const auto& p : v) out.push_back(p.get());
  return out;
}
}  // namespace

std::vector<const Prefab*> ContentPrefabs::Banknotes() const { return Raw(notes_); }
std::vector<const Prefab*> ContentPrefabs::Coins() const { return Raw(coins_); }
std::vector<const Prefab*> ContentPrefabs::Customers() const { return Raw(customers_); }

// Overwrites whatever was set before; a product whose ID has no template gets null.
void ContentPrefabs::AssignProducts(Catalogue& catalogue) const {
  for (ProductSO& p : catalogue.products) p.product = Product(p.ID);
}

}  // namespace tb
